// Trace points of the library. The library writes no log: they compile to nothing.
#pragma once

template <typename... Args> inline void LogDebugMessage(const char *, const char *, int, const char *, Args...) {}

#define NVME_TRACE(...) LogDebugMessage(__FILE__, __func__, __LINE__, __VA_ARGS__)
