#pragma once

namespace korvu {

int processorCount();

/// 0 when `path` is a directory or has been made one, else -1.
int ensureDirectory(const char* path);

/// Creates every directory along `path`, whose separators become the platform's own.
int makeDirs(char* path);

}  // namespace korvu
