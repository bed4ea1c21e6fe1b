// The line starts of a text in a gap buffer with one pending shift.
#include "platform/editarea/linestarts.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

LineStarts::LineStarts()
{
    assign({0, 0});
}

void LineStarts::assign(std::vector<int> starts)
{
    starts_ = std::move(starts);
    count_ = int(starts_.size());
    gapAt_ = count_;
    gapLength_ = 0;
    stepAt_ = count_ - 1;
    stepDelta_ = 0;
}

int LineStarts::start(int line) const
{
    const int value = stored(line);
    return line > stepAt_ ? value + stepDelta_ : value;
}

int LineStarts::lineOf(int position) const
{
    // The last line whose start is not behind the position; only the last line can be empty, so
    // every other start is a different one.
    int low = 0;
    int high = lineCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (start(middle) <= position)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

void LineStarts::addToStored(int from, int to, int delta)
{
    for (int k = from; k < std::min(to, gapAt_); ++k)
        starts_[std::size_t(k)] += delta;
    for (int k = std::max(from, gapAt_); k < to; ++k)
        starts_[std::size_t(k + gapLength_)] += delta;
}

void LineStarts::moveGapTo(int k)
{
    int* const data = starts_.data();
    if (k < gapAt_)
        std::memmove(data + k + gapLength_, data + k, sizeof(int) * std::size_t(gapAt_ - k));
    else if (k > gapAt_)
        std::memmove(data + gapAt_, data + gapAt_ + gapLength_, sizeof(int) * std::size_t(k - gapAt_));
    gapAt_ = k;
}

void LineStarts::insert(int k, int value)
{
    // The entries up to k are made exact, so the new one (exact) joins them.
    if (stepAt_ < k)
        stepForwardTo(k);
    if (gapLength_ == 0) {
        moveGapTo(count_);
        gapLength_ = std::max(count_ / 4, 64);
        starts_.resize(starts_.size() + std::size_t(gapLength_));
    }
    moveGapTo(k);
    starts_[std::size_t(gapAt_)] = value;
    ++gapAt_;
    --gapLength_;
    ++count_;
    ++stepAt_;
}

void LineStarts::erase(int k)
{
    if (k > stepAt_)
        stepForwardTo(k);
    moveGapTo(k);
    ++gapLength_;
    --count_;
    --stepAt_;
}

void LineStarts::stepForwardTo(int k)
{
    k = std::min(k, count_ - 1);
    if (stepDelta_ != 0)
        addToStored(stepAt_ + 1, k + 1, stepDelta_);
    stepAt_ = k;
    if (stepAt_ == count_ - 1)
        stepDelta_ = 0;
}

void LineStarts::stepBackTo(int k)
{
    if (stepDelta_ != 0)
        addToStored(k + 1, stepAt_ + 1, -stepDelta_);
    stepAt_ = k;
}

void LineStarts::shiftAfter(int k, int delta)
{
    if (delta == 0 || k >= count_ - 1)
        return;
    if (stepDelta_ == 0) {
        stepAt_ = k;
        stepDelta_ = delta;
    } else if (k >= stepAt_) {
        stepForwardTo(k);
        stepDelta_ += delta;
    } else if (k >= stepAt_ - count_ / 10) {
        stepBackTo(k);
        stepDelta_ += delta;
    } else {  // far before the pending shift: settle that one and start a new one here
        stepForwardTo(count_ - 1);
        stepAt_ = k;
        stepDelta_ = delta;
    }
}

void LineStarts::replace(int first, int removed, const int* lengths, int count)
{
    const int begin = start(first);
    const int oldEnd = start(first + removed);
    for (int i = 1; i < removed; ++i)
        erase(first + 1);
    int end = begin;
    for (int i = 0; i < count; ++i) {
        end += lengths[i];
        if (i + 1 < count)
            insert(first + 1 + i, end);
    }
    shiftAfter(first + count - 1, end - oldEnd);
}

void LineStarts::grow(int line, int delta)
{
    shiftAfter(line, delta);
}

}  // namespace platform
