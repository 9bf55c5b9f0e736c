// EdScene: the names and words of the position editor's scenes: a scene
// file's name after the moment it was saved, and the arguments with which
// the viewer program the editor program names opens a folder.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/SystemTime.h"

namespace ed_scene {

// "YYYYMMDD-hhmmss-nnn.gyu" of the local time.
std::string sceneFileName(const pf::SYSTEMTIME& time);

// The viewer's argument template split into words (blanks and tabs
// separate them, double quotes hold blanks inside one), "%f" in each
// replaced by the path: the path stays one argument, whatever it holds.
std::vector<std::string> viewerWords(const std::string& argumentTemplate, const std::string& path);

// The words as a command line that splits back into them (each quoted);
// false for a word holding a double quote, which no line can carry.
bool commandLine(const std::vector<std::string>& words, std::string& line);

}  // namespace ed_scene
