#pragma once
// The logger's receiver: splits the bytes from the line into frames and counts the NULs between frames that
// make up a wake string.

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

class SimFrameReader {
public:
    struct Frame {
        char letter = 0;
        QByteArray data;
        bool checksGood = false;
    };

    // Complete frames among the bytes, in order.
    std::vector<Frame> feed(QByteArrayView bytes);
    int nulRun() const { return nulRun_; }
    void clearNulRun() { nulRun_ = 0; }
    bool midFrame() const { return state_ != State::Idle; }
    void abandonFrame() { state_ = State::Idle; }

private:
    enum class State { Idle, SecondStar, Length, Body };
    void take(char byte, std::vector<Frame>& frames);
    Frame finishFrame() const;

    State state_ = State::Idle;
    int length_ = 0;
    QByteArray body_; // letter, data and the two check bytes
    int nulRun_ = 0;
};
