// Follows tip measurements of the selected measurement tool in the
// tracking-data lines, on the link's dispatch thread: its own line buffer and
// parser, the samples of the running measurement, their mean and deviation.
// Results go to a listener, which hands them to the GUI thread. Plain C++:
// nothing here allocates per line.
#pragma once

#include "OrvenaParser.h"
#include "bsVector.h"

#include <atomic>

class TipMeasurementListener
{
public:
    virtual void tipStartRequested() = 0;                             // a start button went down
    virtual void tipProgress(double seconds) = 0;                     // the samples span so long
    virtual void tipMeasured(const bsVector &mean) = 0;               // long and still enough
    virtual void tipMoved(double variance, double deviation) = 0;     // long enough, not still enough
    virtual void tipTooShort() = 0;                                   // ended before the duration

protected:
    ~TipMeasurementListener() = default;
};

// One tip sample: the parser's time stamp (s) and the tip position (mm).
struct Pos3dTime
{
    double time = 0.0;
    bsVector position;
};

// The samples of the running measurement, kept as what the evaluation takes
// from them: the first and the last, how many, and the sums of their offsets
// from the first (the mean and the spread follow from those). A button that
// the Controller keeps reporting held costs no memory however long it lasts.
struct TipSamples
{
    long count = 0;
    Pos3dTime first, last;
    bsVector offsets;        // sum of position - first position
    double squares = 0.0;    // sum of |position - first position|^2

    bool empty() const { return count == 0; }
    void clear() { *this = TipSamples(); }
    void add(const Pos3dTime &s);
    bsVector mean() const;
    // Mean squared distance from the mean (divided by the count, not by one less).
    double variance() const;
};

class TipMeasurement
{
public:
    static constexpr int kLineBufferSize = 10240;

    explicit TipMeasurement(TipMeasurementListener *listener);

    // Dispatch thread: one line; -2 when rejected (malformed, or too long for
    // the line buffer), else 0.
    int set_ascii_data(const char *key, const char *line);

    // Set from the GUI thread.
    void setActive(bool active) { active_ = active; }
    void setToolCount(int count) { toolCount_ = count; }
    void setSelectedTool(int number) { selectedTool_ = number; }
    void setDuration(double seconds) { duration_ = seconds; }
    void setTolerance(double mm) { tolerance_ = mm; }
    int selectedTool() const { return selectedTool_; }
    int toolCount() const { return toolCount_; }
    bool toolTracked() const { return toolTracked_; }

private:
    void analyse_data(int index);
    bool isNavrodButtonPressed() const;
    void evaluate();

    TipMeasurementListener *listener_;
    std::atomic<bool> active_{false};
    std::atomic<int> toolCount_{0};
    std::atomic<int> selectedTool_{-1};
    std::atomic<double> duration_{1.0};
    std::atomic<double> tolerance_{1.5};
    std::atomic<bool> toolTracked_{false};

    // Dispatch thread only.
    char lineBuffer_[kLineBufferSize];
    OrvenaParser parser_;
    TipSamples samples_;
    double elapsed_ = 0.0;
    bool startHeld_ = false;
};
