#pragma once

#include <QString>

namespace kelvane::platform {

// Moving a garbled settings file aside without losing an earlier one:
// "<file>.corrupt" is always the newest, earlier ones move up to
// "<file>.corrupt.1", ".2" and so on, and only the oldest beyond `kept` in all
// is dropped. Nothing is overwritten: if a move fails, the file stays where it
// is and the backups as they were (or shifted, never lost).
class CorruptSettingsBackups {
public:
    static constexpr int kKept = 5;

    struct Result {
        bool moved = false;
        QString aside;    // where the file went
        int earlier = 0;  // backups kept from before, now .1 to .earlier
        QString dropped;  // the oldest backup removed to make room, if any
    };

    [[nodiscard]] static Result moveAside(const QString& path, int kept = kKept);

    // One line for standard error about a move that happened.
    [[nodiscard]] static QString describe(const QString& path, const Result& result);
};

}  // namespace kelvane::platform
