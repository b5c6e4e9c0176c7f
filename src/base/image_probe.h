#pragma once

#include <QString>

#include <functional>

// Whether a local file holds a picture the platform can decode, as logic asks it. The
// shell installs the decoder's test at start-up; before that no file counts as a picture.
class ImageProbe
{
public:
    using Test = std::function<bool(const QString &path)>;

    static void install(Test test);
    static bool isImageFile(const QString &path);
};
