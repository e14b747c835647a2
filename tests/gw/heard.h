// What a kit callback heard: each event's reason, state, key and button, in the order they came.
#pragma once

#include <vector>

#include "gw/gwcore.h"

namespace gwheard
{
struct Heard
{
    int reason;
    unsigned state;
    int key;
    int button;
};
inline std::vector<Heard> g_heard;

inline int note(GwCore*, GwEvent* e, const GwUD&)
{
    g_heard.push_back({e->reason(), e->state(), e->key(), e->button()});
    return 1;
}
} // namespace gwheard
