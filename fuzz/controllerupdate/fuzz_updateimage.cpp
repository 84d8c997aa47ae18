// Both image readers and the streaming's read-through over arbitrary bytes:
// every refusal must come before a buffer is filled past its size.
#include <QApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>

#include "ObxData.h"
#include "ObxWizardPage.h"

namespace {

// Reads through without a link: nothing is sent.
class ReadThroughPage : public ObxWizardPage
{
public:
    ReadThroughPage() : ObxWizardPage(nullptr, nullptr, QString(), nullptr) {}
    int controllerBlock(ObxData *d, int i) { return streamControllerBlock(d, i, 0, false); }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The pages are widgets: they need an application, without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath("image.bin");
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    ObxData image(path);
    static ReadThroughPage page;
    for (int i = 0; i < image.getNumberOfUpdateBlocks() && i < 8; ++i)
        page.controllerBlock(&image, i);
    CamUpdateData camera(path);
    page.readCamFileInfo(false, 0, path);
    return 0;
}
