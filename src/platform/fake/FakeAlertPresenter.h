#pragma once

#include "platform/AlertPresenter.h"

#include <vector>

namespace kelvane::platform {

// Answers every alert with `response` and keeps what was asked.
class FakeAlertPresenter : public AlertPresenter {
public:
    std::int64_t response = kAlertFirstButtonReturn;
    std::vector<AlertRequest> shown;

    std::int64_t runModal(const AlertRequest& request) override {
        shown.push_back(request);
        return response;
    }
};

}  // namespace kelvane::platform
