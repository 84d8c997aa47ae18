// Paint time of the body view with a 30-marker body, its emission cones and
// all 435 lines between the markers, at the dialog's default view options.
// Needs an X server with OpenGL: run it under xvfb-run.
#include "GLCanvas.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cmath>

namespace {

GLCanvas *canvas = nullptr;

void buildBody(int markers)
{
    std::vector<bsVector> positions;
    std::vector<Emission> emissions;
    // Spread over a sphere of 80 mm, the emissions pointing outwards.
    for (int i = 0; i < markers; ++i) {
        const double z = 1.0 - 2.0 * (i + 0.5) / markers;
        const double r = std::sqrt(1.0 - z * z), a = i * 2.399963;
        const bsVector d(r * std::cos(a), r * std::sin(a), z);
        positions.push_back(d * 80.0);
        emissions.emplace_back(d.x, d.y, d.z, 60.0 + i % 3 * 30.0);
    }
    canvas->loadBody(positions, emissions);
    for (int i = 0; i < markers; ++i)
        for (int j = i + 1; j < markers; ++j) {
            canvas->checkSelection(nullptr);
            canvas->checkSelection(canvas->body()->markers()[i]);
            canvas->checkSelection(canvas->body()->markers()[j]);
            canvas->introduceLine();
        }
    canvas->checkSelection(canvas->body()->markers()[0]);
}

// Arguments: online (room axes shown, body turned), and the view's width and
// height: the dialog's view is at least 500 x 400.
void BM_paintBody(benchmark::State &state)
{
    const bool online = state.range(0) != 0;
    canvas->resize(int(state.range(1)), int(state.range(2)));
    QApplication::processEvents();
    canvas->setOnline(online);
    canvas->show_room_ori(online);
    canvas->setTrackedBodyOrientation(bsQuaternion(30, bsVector(1, 2, 3)).toMatrix());
    for (auto _ : state) {
        canvas->updateGL();
        canvas->makeCurrent();
        glFinish();
    }
    state.counters["lines"] = canvas->body()->lines().size();
    state.counters["markers"] = canvas->getBodyNumMarker();
}
BENCHMARK(BM_paintBody)
    ->Args({0, 500, 400})
    ->Args({1, 500, 400})
    ->Args({0, 640, 480})
    ->ArgNames({"online", "width", "height"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    GLCanvas view(nullptr);
    canvas = &view;
    view.setModificationMode(abcModifyBody);
    view.showColoredMarkers(true);
    view.showMarkerEmissions(true);
    view.showXYGrid(true);
    view.resize(640, 480);
    view.show();
    QApplication::processEvents();
    buildBody(30);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
