#pragma once
// The lowest and highest value of a growing list of values over blocks of it: the first level holds blocks of
// 2^leafShift values, each level above blocks of 2^fanoutShift blocks of the level below. Gaps (NaN) are left
// out. Only whole blocks are kept, so a block is made once, when the values that fill it arrive.
//
// The extremes of a range come from the loose values at its two ends, which the caller's scan reads, and at
// most 2^fanoutShift - 1 blocks per level at either end: the cost follows the levels, not the length of the
// range. Wider blocks and fans take less memory; narrower ones fewer steps.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <limits>
#include <vector>

class MinMaxPyramid {
public:
    struct Extremes {
        double lowest = std::numeric_limits<double>::infinity();
        double highest = -std::numeric_limits<double>::infinity();
        // A NaN value changes nothing: both comparisons fail.
        void take(double value)
        {
            lowest = value < lowest ? value : lowest;
            highest = value > highest ? value : highest;
        }
        void take(const Extremes& other)
        {
            lowest = std::min(lowest, other.lowest);
            highest = std::max(highest, other.highest);
        }
        bool any() const { return lowest <= highest; }
    };

    MinMaxPyramid(size_t leafShift, size_t fanoutShift)
        : leafShift_(leafShift)
        , fanoutShift_(fanoutShift)
    {
    }

    void clear()
    {
        levels_.clear();
        indexed_ = 0;
    }

    // The values 0 to count - 1 are known: makes the blocks they fill. scan(begin, end) gives the extremes of the
    // values begin to end - 1.
    template <class Scan>
    void grow(size_t count, Scan scan)
    {
        const size_t leaf = size_t(1) << leafShift_;
        for (; indexed_ + leaf <= count; indexed_ += leaf) {
            addBlock(0, scan(indexed_, indexed_ + leaf));
        }
    }

    // The extremes of the values begin to end - 1, which must be known.
    template <class Scan>
    Extremes extremes(size_t begin, size_t end, Scan scan) const
    {
        Extremes result;
        const size_t mask = (size_t(1) << leafShift_) - 1;
        size_t first = (begin + mask) >> leafShift_, last = end >> leafShift_; // the whole leaf blocks
        if (first >= last) {
            if (begin < end)
                result.take(scan(begin, end));
            return result;
        }
        if (begin < first << leafShift_)
            result.take(scan(begin, first << leafShift_));
        if (last << leafShift_ < end)
            result.take(scan(last << leafShift_, end));
        for (size_t level = 0; first < last; ++level) {
            const std::deque<Extremes>& blocks = levels_[level];
            const size_t fanout = size_t(1) << fanoutShift_;
            const size_t parentFirst = (first + fanout - 1) >> fanoutShift_, parentLast = last >> fanoutShift_;
            if (level + 1 == levels_.size() || parentFirst >= parentLast) {
                takeBlocks(blocks, first, last, result);
                break;
            }
            takeBlocks(blocks, first, parentFirst << fanoutShift_, result);
            takeBlocks(blocks, parentLast << fanoutShift_, last, result);
            first = parentFirst;
            last = parentLast;
        }
        return result;
    }

    // What the blocks take in memory.
    size_t bytes() const
    {
        size_t blocks = 0;
        for (const auto& level : levels_)
            blocks += level.size();
        return blocks * sizeof(Extremes);
    }

private:
    void addBlock(size_t level, const Extremes& block)
    {
        if (levels_.size() == level)
            levels_.emplace_back();
        std::deque<Extremes>& blocks = levels_[level];
        blocks.push_back(block);
        const size_t fanout = size_t(1) << fanoutShift_;
        if (blocks.size() % fanout != 0)
            return;
        Extremes parent;
        takeBlocks(blocks, blocks.size() - fanout, blocks.size(), parent);
        addBlock(level + 1, parent);
    }

    static void takeBlocks(const std::deque<Extremes>& blocks, size_t first, size_t last, Extremes& result)
    {
        for (size_t block = first; block < last; ++block)
            result.take(blocks[block]);
    }

    size_t leafShift_;
    size_t fanoutShift_;
    size_t indexed_ = 0; // values in whole leaf blocks
    std::vector<std::deque<Extremes>> levels_;
};
