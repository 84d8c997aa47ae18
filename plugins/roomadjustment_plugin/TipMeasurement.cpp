#include "TipMeasurement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void TipSamples::add(const Pos3dTime &s)
{
    if (count == 0)
        first = s;
    last = s;
    ++count;
    // About the first sample: no cancellation between large sums.
    const bsVector d = s.position - first.position;
    offsets += d;
    squares += bsVector::dotProduct(d, d);
}

bsVector TipSamples::mean() const
{
    return count > 0 ? first.position + offsets / double(count) : bsVector();
}

double TipSamples::variance() const
{
    if (count == 0)
        return 0.0;
    const bsVector m = offsets / double(count);
    return std::max(0.0, squares / double(count) - bsVector::dotProduct(m, m));
}

TipMeasurement::TipMeasurement(TipMeasurementListener *listener) : listener_(listener)
{
    std::memset(lineBuffer_, 0, sizeof(lineBuffer_));
}

int TipMeasurement::set_ascii_data(const char *key, const char *line)
{
    if (!line)
        return -2;
    const size_t length = strnlen(line, kLineBufferSize);
    if (length >= size_t(kLineBufferSize))
        return -2;   // a cut line would read as other values
    std::memcpy(lineBuffer_, line, length + 1);
    char *p = lineBuffer_;
    if (!parser_.parseLine(&p))
        return -2;
    if (!active_) {
        // Closed: nothing is measured, and a start needs a fresh press.
        samples_.clear();
        elapsed_ = 0.0;
        startHeld_ = true;
        return 0;
    }
    // The tool's state comes with the tool lines; the others ("ts", the
    // devices' lines of the same frame) are only read for them.
    if (!key || (std::strcmp(key, "6dmt2") != 0 && std::strcmp(key, "6dmt") != 0))
        return 0;
    const int count = std::min(int(toolCount_), parser_.getNumMeaTool());
    for (int k = 0; k < count; ++k)
        analyse_data(k);
    return 0;
}

bool TipMeasurement::isNavrodButtonPressed() const
{
    for (int i = 0; i < parser_.getNumNavRod(); ++i) {
        const auto *d = parser_.getNavRod(i);
        const int buttons = d ? std::max(0, std::min(d->num_button, 16)) : 0;
        for (int b = 0; b < buttons; ++b)
            if (d->button[b] > 0)
                return true;
    }
    return false;
}

void TipMeasurement::analyse_data(int index)
{
    const auto *tool = parser_.getMeaTool(index);
    if (!tool || tool->id + 1 != selectedTool_)
        return;
    const int buttons = std::max(0, std::min(tool->num_button, 16));
    auto button = [&](int b) { return b < buttons ? tool->button[b] : 0; };

    if (tool->quality < 1.0) {
        toolTracked_ = false;
        startHeld_ = false;
        evaluate();
        return;
    }
    toolTracked_ = true;
    const bool startPressed = button(1) == 1 || button(2) == 1 || button(3) == 1 || isNavrodButtonPressed();
    // One start per press, and none while the tip is being sampled.
    const bool pressedNow = startPressed && !startHeld_;
    startHeld_ = startPressed;
    if (pressedNow && samples_.empty()) {
        listener_->tipStartRequested();
        return;
    }
    if (button(0) == 1) {
        samples_.add({parser_.getTimeStamp(), bsVector(tool->position)});
        if (samples_.count >= 2) {
            elapsed_ = samples_.last.time - samples_.first.time;
            listener_->tipProgress(elapsed_);
        } else {
            elapsed_ = 0.0;
        }
        return;
    }
    evaluate();
}

// The tool is lost or the Controller stopped measuring.
void TipMeasurement::evaluate()
{
    if (samples_.empty() && elapsed_ == 0.0)
        return;   // idle
    if (elapsed_ >= duration_ && !samples_.empty()) {
        const double variance = samples_.variance();
        const double deviation = std::sqrt(variance);
        if (deviation <= tolerance_)
            listener_->tipMeasured(samples_.mean());
        else
            listener_->tipMoved(variance, deviation);
    } else if (elapsed_ > 0.0) {
        listener_->tipTooShort();
    }
    samples_.clear();
    elapsed_ = 0.0;
    listener_->tipProgress(0.0);
}
