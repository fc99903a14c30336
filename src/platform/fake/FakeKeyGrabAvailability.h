/*
 * Answers whether keys are free from a flag the test sets, initially true.
 */
#pragma once

#include "platform/KeyGrabAvailability.h"

namespace kelvane::platform {

class FakeKeyGrabAvailability : public KeyGrabAvailability {
public:
    bool keysFree = true;

    bool keysAreFree() override { return keysFree; }
};

}  // namespace kelvane::platform
