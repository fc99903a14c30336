#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace kelvane::platform {

// Kept as a member by an object that queued tasks or handed out callbacks
// which must hold it weakly: once the owner (and so its token) is gone, they
// do nothing. Not copyable, so a copy of the owner never shares liveness.
class OwnerToken {
public:
    OwnerToken() = default;
    OwnerToken(const OwnerToken&) = delete;
    OwnerToken& operator=(const OwnerToken&) = delete;

    [[nodiscard]] std::weak_ptr<const void> weak() const { return alive_; }

    // `function` wrapped so that it does nothing once this token is gone.
    template <class... Args>
    [[nodiscard]] std::function<void(Args...)> guarded(std::function<void(Args...)> function) const {
        return [owner = weak(), function = std::move(function)](Args... args) {
            if (!owner.expired() && function) {
                function(std::forward<Args>(args)...);
            }
        };
    }

private:
    std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');
};

} // namespace kelvane::platform
