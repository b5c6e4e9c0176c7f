/*
 * Holds one installed picture test in a function-local static; isImageFile answers false until a
 * test is installed.
 */
#include "base/image_probe.h"

namespace {
ImageProbe::Test &installed()
{
    static ImageProbe::Test test;
    return test;
}
} // namespace

void ImageProbe::install(Test test) { installed() = std::move(test); }

bool ImageProbe::isImageFile(const QString &path)
{
    const Test &test = installed();
    return test && test(path);
}
