// The channel through which other programs of the user send their requests to the main window
// (on the original platform they posted window messages to it): a local socket in the user's
// runtime folder, readable and writable by that user only, and served only to peers of the same
// user. A request is one line holding the message's parameter in decimal (a 32-bit signed
// number); the answer is "1\n" when the request is taken and "0\n" when it is refused: not a
// number, or too many requests waiting.
//
// Requests are handed to the handler one at a time: one that arrives while the handler is still
// busy with the previous one (its box or dialog open) waits, up to USER_EVENT_QUEUE of them; more
// are refused. Connections are bounded too: at most USER_EVENT_CONNECTIONS at once (a new one
// closes the oldest), and one that stays silent for USER_EVENT_SILENCE_MS is refused and closed.
// When the process has no descriptor left for a new connection, the oldest one is closed to make
// room, or, with none held, the socket rests a moment instead of waking the tool again and again.
//
// The socket's path is "<runtime folder>/tamsio-<process id>.events" and stands in the environment
// variable TAMSIO_EVENTS of the process, so programs the tool starts find it.
#pragma once

#include <functional>
#include <string>

namespace pf
{

constexpr int USER_EVENT_QUEUE = 8;
constexpr int USER_EVENT_CONNECTIONS = 16;
constexpr int USER_EVENT_SILENCE_MS = 2000;

// Called on the GUI thread with each request taken, after its sender has its answer.
using UserEventHandler = std::function<void(long event)>;

// Opens the channel (GUI thread, a QCoreApplication running); its path, or "" when it could not be
// opened (no private runtime folder, no socket). A second call replaces the handler.
std::string open_user_event_channel(UserEventHandler handler);
// Closes it and removes the socket.
void close_user_event_channel();
// The open channel's path, "" while none is open.
std::string user_event_channel_path();

} // namespace pf
