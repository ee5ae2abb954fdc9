// Cell size and placement of the board, shared by the board, its background,
// its pieces, the refill engine and the play scene, so that all of them agree
// on one frame.
#pragma once

#include "engine/Types.h"

struct BoardGeometry {
    float cell = 70.f;   // cell edge in background pixels
    float margin = 5.f;  // border between the background's edge and the first cell
    float extra = 10.f;  // render-texture slack of the background

    // Frames at most 2:3 wide (640 x 960 included) take the small cells. Exact
    // in integers so that a 2:3 frame never lands on the wrong side by rounding.
    static bool isNarrowFrame(float width, float height) {
        return 3.0 * static_cast<double>(width) <= 2.0 * static_cast<double>(height);
    }

    static BoardGeometry forFrame(float width, float height) {
        BoardGeometry g;
        if (isNarrowFrame(width, height)) {
            g.cell = 70.f;
            g.margin = 5.f;
            g.extra = 10.f;
        } else {
            g.cell = width > 768.f ? 81.5f : 82.f;
            g.margin = 6.f;
            g.extra = 12.f;
        }
        return g;
    }

    // The running view's frame; a 720 x 1280 frame when there is no view yet.
    static BoardGeometry current();

    float half() const { return cell * 0.5f; }

    // Centre of column c, row r (row 0 at the bottom) in background coordinates.
    eng::Point cellCentre(int c, int r) const {
        return {(static_cast<float>(c) + 0.5f) * cell + margin,
                (static_cast<float>(r) + 0.5f) * cell + margin};
    }

    // Display scale of a board: small boards are blown up to the width of nine cells.
    static float displayScale(int width, int height) {
        int m = width > height ? width : height;
        if (m > 0 && m <= 8) return 9.f / static_cast<float>(m);
        return 1.f;
    }
};
