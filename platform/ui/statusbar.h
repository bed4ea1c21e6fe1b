// A status bar of fixed-width text panels, the last taking the rest of the width.
#pragma once

#include <QStatusBar>
#include <QVector>

class QLabel;

namespace platform {

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    // One width per panel; the last panel stretches, its width is ignored.
    TStatusBar(const QVector<int>& widths, QWidget* parent = nullptr);

    int panelCount() const { return int(panels_.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);

private:
    QVector<QLabel*> panels_;
};

}  // namespace platform
