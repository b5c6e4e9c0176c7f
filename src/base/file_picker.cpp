/*
 * Holds the installed FilePicker in a function-local pointer. Until install is given one, instance
 * returns a picker that cancels every request by calling `done` at once with an empty result.
 */
#include "base/file_picker.h"

namespace {
class CancellingPicker final : public FilePicker
{
public:
    void pickFiles(Kind, bool, const QObject *, std::function<void(std::vector<KavriPickerResult>)> done) override
    {
        done({});
    }
    void pickSaveFile(const QString &, const QString &, const QObject *,
                      std::function<void(const QString &)> done) override
    {
        done({});
    }
};

FilePicker *&installed()
{
    static FilePicker *p = nullptr;
    return p;
}
} // namespace

void FilePicker::install(FilePicker *picker) { installed() = picker; }

FilePicker &FilePicker::instance()
{
    static CancellingPicker none;
    // Installing null brings back the cancelling picker; install never takes ownership.
    return installed() ? *installed() : none;
}
