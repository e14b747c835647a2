// The channel through which other programs of the user send their requests to the main window
// (on the original platform they posted window messages to it): a local socket in the user's
// runtime folder, readable and writable by that user only. A request is one line holding an event
// number in decimal; the answer is "1\n" when the number is one the main window takes, "0\n" when
// it is refused. Only the events 32768 to 32772 are taken; anything else reaches nobody.
//
// The socket's path is "<runtime folder>/tamsio-<process id>.events" and stands in the environment
// variable TAMSIO_EVENTS of the process, so programs the tool starts find it.
#pragma once

#include <functional>
#include <string>

namespace pf
{

constexpr long USER_EVENT_FIRST = 32768;
constexpr long USER_EVENT_LAST = 32772;

// Called on the GUI thread with each event taken, after its sender has its answer.
using UserEventHandler = std::function<void(long event)>;

// Opens the channel (GUI thread, a QCoreApplication running); its path, or "" when it could not be
// opened (no private runtime folder, no socket). A second call replaces the handler.
std::string open_user_event_channel(UserEventHandler handler);
// Closes it and removes the socket.
void close_user_event_channel();
// The open channel's path, "" while none is open.
std::string user_event_channel_path();

} // namespace pf
