#pragma once

// Filled in by the build (cmake/BuildVersion.cmake): the project's version and the commit it was built
// from ("unknown" outside a git checkout).
extern const char* const kGameVersion;
extern const char* const kGameCommit;
