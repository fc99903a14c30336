#pragma once

#include <QTimer>
#include <QWidget>

namespace kelvane {

// Our own volume indicator for desktops that offer none over the bus: a small
// card in the panel's palette near the bottom centre of the screen with the
// pointer, for 1.5 s. It never takes focus; a new level replaces the one shown
// and starts the 1.5 s again.
class VolumeLevelWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int shownMilliseconds = 1500;

    explicit VolumeLevelWindow(QWidget* parent = nullptr);

    void showLevel(int percent, bool muted);

    [[nodiscard]] int percent() const { return shownPercent; }
    [[nodiscard]] bool muted() const { return shownMuted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer hideTimer;
    int shownPercent = 0;
    bool shownMuted = false;
};

}  // namespace kelvane
