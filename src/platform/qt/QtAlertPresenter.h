#pragma once

#include "platform/AlertPresenter.h"

#include <functional>

class QMessageBox;

namespace kelvane::platform {

// A QMessageBox above every other window (the panel stays on top). The
// first button is the default; Escape and closing the window answer as the last.
class QtAlertPresenter : public AlertPresenter {
public:
    // Called with the box once it is set up, just before it runs (tests answer it from here).
    std::function<void(QMessageBox&)> willRun;

    std::int64_t runModal(const AlertRequest& request) override;
};

}  // namespace kelvane::platform
