// The scenario of the model as the JSON of vemoc export, and back.
#pragma once

#include <string>

namespace vemo::cli {

// The whole scenario: settings, then the scenes with a picture and their zones in use.
std::string ScenarioJson();

// Makes the model a new project holding the scenario of text. Only the shape of vemoc export is
// taken: an unknown key, a missing one that a scenario needs, a value of the wrong type or out
// of its range is refused, and *refusal names its place ("scenes[3].zones[0]: unknown key ...").
// The model is then a new project or partly filled: the caller writes nothing.
bool ReadScenarioJson(const std::string& text, std::string* refusal);

}  // namespace vemo::cli
