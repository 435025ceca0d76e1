// Where pictures go when the working directory cannot take them: the user's
// pictures folder as the XDG user directories name it (XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs), read here
// instead of running xdg-user-dir, so no shell and no other program is
// involved; else $HOME. Pure: environment and files only.
#pragma once

#include <string>

// The folder ending in '/', or empty when neither it nor $HOME is an
// existing folder.
std::string picturesFolder();

// XDG_PICTURES_DIR's value in the text of a user-dirs.dirs file, with $HOME
// replaced by `home` and the shell quoting undone; empty when the file does
// not set it to "$HOME/..." or an absolute path.
std::string picturesDirFromUserDirs(const std::string& text, const std::string& home);
