import QtQuick

// The equalizer screen; stands empty until it is built.
Item {
}
