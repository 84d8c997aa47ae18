#include "TipMeasurement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Samples a measurement may take before the list grows: minutes at the
// Controller's frame rates.
constexpr size_t kSampleReserve = 8192;

} // namespace

TipMeasurement::TipMeasurement(TipMeasurementListener *listener) : listener_(listener)
{
    std::memset(lineBuffer_, 0, sizeof(lineBuffer_));
    samples_.reserve(kSampleReserve);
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
        samples_.push_back({parser_.getTimeStamp(), bsVector(tool->position)});
        if (samples_.size() >= 2) {
            elapsed_ = samples_.back().time - samples_.front().time;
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
        bsVector mean;
        for (const Pos3dTime &s : samples_)
            mean += s.position;
        mean /= double(samples_.size());
        double variance = 0.0;
        for (const Pos3dTime &s : samples_) {
            const bsVector d = s.position - mean;
            variance += d.x * d.x + d.y * d.y + d.z * d.z;
        }
        variance /= double(samples_.size());
        const double deviation = std::sqrt(variance);
        if (deviation <= tolerance_)
            listener_->tipMeasured(mean);
        else
            listener_->tipMoved(variance, deviation);
    } else if (elapsed_ > 0.0) {
        listener_->tipTooShort();
    }
    samples_.clear();
    elapsed_ = 0.0;
    listener_->tipProgress(0.0);
}
