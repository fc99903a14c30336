#include "native/KVError.h"

#include <cstdio>

void KVSetError(char* errorMessage, std::size_t errorMessageCapacity, const char* message) {
    if (errorMessage == nullptr || errorMessageCapacity == 0) return;
    std::snprintf(errorMessage, errorMessageCapacity, "%s", message != nullptr ? message : "");
}

void KVSetStatusError(char* errorMessage, std::size_t errorMessageCapacity, const char* operation,
                      std::int32_t status) {
    if (errorMessage == nullptr || errorMessageCapacity == 0) return;
    std::snprintf(errorMessage, errorMessageCapacity, "%s failed with status %d.",
                  operation != nullptr ? operation : "", static_cast<int>(status));
}
