/*
 * Parses the line's bytes one at a time with a small state machine. NULs are counted while idle,
 * "**" opens a frame, the next byte is its LEN, and LEN more bytes form the body, which is then
 * decoded and its check bytes verified. The state is kept between feed calls, so a frame may
 * arrive split over several.
 */
#include "SimFrameReader.h"

#include "kestrum/link/FrameCodec.h"

std::vector<SimFrameReader::Frame> SimFrameReader::feed(QByteArrayView bytes)
{
    std::vector<Frame> frames;
    for (char byte : bytes)
        take(byte, frames);
    return frames;
}

void SimFrameReader::take(char byte, std::vector<Frame>& frames)
{
    switch (state_) {
    case State::Idle:
        // Only NULs between frames are counted; any other byte ends the run.
        if (byte == '\0') {
            ++nulRun_;
            return;
        }
        nulRun_ = 0;
        if (byte == '*')
            state_ = State::SecondStar;
        return;
    case State::SecondStar:
        state_ = byte == '*' ? State::Length : State::Idle;
        return;
    case State::Length:
        length_ = uint8_t(byte);
        body_.clear();
        // A LEN below the frame minimum cannot hold a frame, so the reader drops back to idle.
        state_ = length_ >= FrameCodec::MinimumLength ? State::Body : State::Idle;
        return;
    case State::Body:
        body_.append(byte);
        if (body_.size() == length_) {
            frames.push_back(finishFrame());
            state_ = State::Idle;
        }
        return;
    }
}

SimFrameReader::Frame SimFrameReader::finishFrame() const
{
    Frame frame;
    frame.letter = body_[0];
    frame.data = body_.mid(1, length_ - FrameCodec::MinimumLength);
    QByteArray record;
    // The checks are computed over the LEN byte, the letter and the data, then compared with the
    // last two body bytes.
    record.append(char(length_)).append(body_.left(length_ - 2));
    const FrameCodec::Checks checks = FrameCodec::computeChecks(record);
    frame.checksGood = checks == FrameCodec::Checks{uint8_t(body_[length_ - 2]), uint8_t(body_[length_ - 1])};
    return frame;
}
