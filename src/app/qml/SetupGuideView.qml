import QtQuick

// The setup guide screen; stands empty until it is built.
Item {
}
