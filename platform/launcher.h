// Opens a material in an external program without waiting for it and without a shell.
#pragma once

#include <QString>
#include <functional>

namespace vemo {

// The paint program for pictures, the media player for sounds. On this platform both are the
// desktop's default program for the file.
enum class Program { Paint, MediaPlayer };

// Starts the program on the file. When it cannot be started the user is told, with the path.
bool OpenInProgram(Program program, const QString& path);

// Tests replace the start; the runner returns whether the program started.
void SetLauncherForTesting(std::function<bool(Program, const QString&)> runner);

}  // namespace vemo
