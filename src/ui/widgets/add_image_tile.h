#pragma once

#include "base/file_picker.h"
#include "ui/widgets/ink_well.h"

#include <functional>
#include <vector>

// The add slot of an image list: a dark square with a "+". A tap opens the picker for
// several images; `onPicked` gets what the user chose, and nothing runs on a cancel.
class AddImageTile : public InkWell
{
    Q_OBJECT
public:
    explicit AddImageTile(std::function<void(const std::vector<KavriPickerResult> &)> onPicked,
                          QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _pick();

    std::function<void(const std::vector<KavriPickerResult> &)> m_onPicked;
};
