// The text side of a play without a display: the list of input events that vemoc play takes and
// the one line it prints per happening.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "play/engine.h"

namespace vemo {

struct PlayEvent {
  enum Kind { Click, Press, Release, Wait };
  Kind What = Click;
  double X = 0, Y = 0;  // picture pixels
  int64_t Ms = 0;       // Wait
  bool operator==(const PlayEvent&) const = default;
};

// Reads "click X,Y; press X,Y; release X,Y; wait MS" (items separated by ';', blanks around
// them allowed). On a fault returns false and names the item in *error; waits that together
// pass the clock's range (PlayEngine::kMaxTime) are a fault.
bool ParseEvents(std::string_view text, std::vector<PlayEvent>* events, std::string* error);

// "1500 scene 2", "0 midi \"/home/u/theme.mid\"", "4500 end", "0 loop 3 4"; UTF-8, no line end.
std::string HappeningLine(const Happening& happening);

// Starts at scene `start` and feeds the events, handing every happening to the sink as it
// happens. A click is a press and a release at the same instant. False when the sink stopped it.
bool PlayEvents(PlayEngine& engine, int16_t start, const std::vector<PlayEvent>& events,
                const HappeningSink& sink);
// The same, answering with the list of every happening in order.
std::vector<Happening> PlayEvents(PlayEngine& engine, int16_t start,
                                  const std::vector<PlayEvent>& events);

}  // namespace vemo
