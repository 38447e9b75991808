// Work that should not share the processor with the author: run once the editor is left alone.
#pragma once

#include <QObject>
#include <functional>

namespace vemo {

// Calls `done` once, on the user-interface thread, when neither input (keys, mouse, wheel, touch,
// drags) nor a queued call has come for `ms` milliseconds: queued calls are how the results of our
// workers and our own deferred steps arrive, so their absence means the editor's work is done too.
// Paints and timers do not count, so that a blinking text cursor does not hold it off for ever.
// The wait ends unfinished when `context` is destroyed.
void WhenIdle(int ms, QObject* context, std::function<void()> done);

}  // namespace vemo
