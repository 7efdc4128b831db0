#pragma once

#include <string>

// What --help and --version print, each whole.

// The usage: the forms of a command line, every option, the exit statuses.
std::string help_text();

// "amortize VERSION", the line scripts read, then the licence's notice in
// brief, as GNU tools give theirs.
std::string version_text();
