#pragma once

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

    // `function` (any callable returning nothing) wrapped so that it does
    // nothing once this token is gone; it fits any std::function it could fill:
    //     state.onEQToggle = token.guarded([this](bool on) { setEQ(on); });
    template <class Function>
    [[nodiscard]] auto guarded(Function function) const {
        return [owner = weak(), function = std::move(function)](auto&&... args) {
            if (!owner.expired()) {
                function(std::forward<decltype(args)>(args)...);
            }
        };
    }

private:
    std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');
};

}  // namespace kelvane::platform
