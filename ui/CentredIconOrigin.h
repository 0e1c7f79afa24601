#pragma once

// Where an icon of `iconSize` goes to be centred in `clientSize`: half the spare room, rounded up,
// with C++'s division toward zero, so a client smaller than the icon gives a negative origin.
constexpr int CentredIconOrigin(int clientSize, int iconSize) {
    return (clientSize - iconSize + 1) / 2;
}
