#include "host/window/window_scale.h"

#include <algorithm>
#include <cstring>

#include "platform/standin/machine.h"

namespace {

// Rows this close share a box: a box row more costs less than a rectangle
// more for the display.
constexpr int ROW_GAP = 8;

// The first and last of the rectangle's n cells along an axis that show
// source cells lo..hi of `source`: cell k shows k * source / n.
void cells_showing(int lo, int hi, int source, int n, int& first, int& last) {
    first = (lo * n + source - 1) / source;
    last = std::min(((hi + 1) * n - 1) / source, n - 1);
}

// Widens frame columns into rectangle columns left..right of row: each frame
// pixel is read once and stored into every column that shows it.
void widen(const uint32_t* src, const std::vector<int>& first_cell, int left, int right, uint32_t* row) {
    int i = left;
    for (int c = (left * PC_SCREEN_W) / first_cell.back(); i <= right; ++c) {
        const int end = std::min(first_cell[size_t(c) + 1], right + 1);
        const uint32_t v = src[c];
        for (; i < end; ++i) row[i] = v;
    }
}

}  // namespace

HostBox host_scale_box(const uint32_t* frame, HostBox changed, const HostPictureArea& a, const PcRowChange* rows) {
    if (a.w <= 0 || a.h <= 0 || changed.right < changed.left || changed.bottom < changed.top) return {0, 0, -1, -1};
    // The first rectangle column showing each frame column; one more entry
    // holds the width.
    static std::vector<int> first_cell;
    if (first_cell.empty() || first_cell.back() != a.w) {
        first_cell.resize(PC_SCREEN_W + 1);
        for (int c = 0; c <= PC_SCREEN_W; ++c) first_cell[size_t(c)] = (c * a.w + PC_SCREEN_W - 1) / PC_SCREEN_W;
    }
    HostBox out;
    cells_showing(changed.left, changed.right, PC_SCREEN_W, a.w, out.left, out.right);
    cells_showing(changed.top, changed.bottom, PC_SCREEN_H, a.h, out.top, out.bottom);
    const uint32_t* widened_from = nullptr;
    const uint32_t* widened = nullptr;
    for (int j = out.top; j <= out.bottom && out.left <= out.right; ++j) {
        auto* row = reinterpret_cast<uint32_t*>(a.pixels + size_t(a.y + j) * size_t(a.pitch)) + a.x;
        const int fy = j * PC_SCREEN_H / a.h;
        const uint32_t* src = frame + fy * PC_SCREEN_W;
        int left = out.left, right = out.right;
        if (rows) {  // only the cells of the row's own change
            const int lo = std::max(int(rows[fy].left), changed.left), hi = std::min(int(rows[fy].right), changed.right);
            if (lo > hi) continue;
            cells_showing(lo, hi, PC_SCREEN_W, a.w, left, right);
            if (left > right) continue;
        }
        if (src == widened_from) {  // a frame row shown again: copy it down
            std::memcpy(row + left, widened + left, size_t(right - left + 1) * sizeof(uint32_t));
            continue;
        }
        widen(src, first_cell, left, right, row);
        widened_from = src;
        widened = row;
    }
    return out;
}

void host_scale_whole(const uint32_t* pixels, int sw, int sh, const HostPictureArea& a) {
    static std::vector<uint16_t> columns;  // source column of each rectangle column
    static int columns_for = 0;
    if (int(columns.size()) != a.w || columns_for != sw) {
        columns.resize(size_t(a.w));
        for (int x = 0; x < a.w; ++x) columns[size_t(x)] = uint16_t(x * sw / a.w);
        columns_for = sw;
    }
    const uint32_t* widened_from = nullptr;
    uint32_t* widened = nullptr;
    for (int y = 0; y < a.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(a.pixels + size_t(a.y + y) * size_t(a.pitch)) + a.x;
        const uint32_t* src = pixels + (y * sh / a.h) * sw;
        if (src == widened_from) {
            std::memcpy(row, widened, size_t(a.w) * sizeof(uint32_t));
            continue;
        }
        for (int x = 0; x < a.w; ++x) row[x] = src[columns[size_t(x)]];
        widened_from = src;
        widened = row;
    }
}

void host_row_changes(const uint32_t* shown, const uint32_t* frame, PcRowChange* rows) {
    constexpr size_t row_bytes = PC_SCREEN_W * sizeof(uint32_t);
    for (int y = 0; y < PC_SCREEN_H; ++y) {
        const uint32_t* a = shown + y * PC_SCREEN_W;
        const uint32_t* b = frame + y * PC_SCREEN_W;
        if (std::memcmp(a, b, row_bytes) == 0) {
            rows[y] = {1, 0};
            continue;
        }
        int left = 0, right = PC_SCREEN_W - 1;
        while (a[left] == b[left]) ++left;
        while (a[right] == b[right]) --right;
        rows[y] = {int16_t(left), int16_t(right)};
    }
}

std::vector<HostBox> host_boxes_of_rows(const PcRowChange* rows, int most) {
    std::vector<HostBox> boxes;
    for (int y = 0; y < PC_SCREEN_H; ++y) {
        const int left = rows[y].left, right = rows[y].right;
        if (left > right) continue;
        const bool joins = !boxes.empty() &&
                           (y - boxes.back().bottom <= ROW_GAP || int(boxes.size()) >= std::max(most, 1));
        if (joins) {
            HostBox& box = boxes.back();
            box.left = std::min(box.left, left);
            box.right = std::max(box.right, right);
            box.bottom = y;
        } else {
            boxes.push_back({left, y, right, y});
        }
    }
    return boxes;
}
