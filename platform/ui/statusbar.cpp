// Status bar panels as sunken labels of fixed width.
#include "platform/ui/statusbar.h"

#include <QLabel>

namespace platform {

// Builds one label per width and keeps the labels in panel order in panels_, which the text
// accessors index directly, so an index must lie between 0 and panelCount() - 1.
TStatusBar::TStatusBar(const QVector<int>& widths, QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    for (int i = 0; i < widths.size(); ++i) {
        auto* label = new QLabel(this);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        const bool last = i == widths.size() - 1;
        if (!last)
            label->setFixedWidth(widths[i]);
        else
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // long hints never widen the window
        // Stretch 1 hands the last label the spare width; 0 leaves the others at their fixed size.
        addWidget(label, last ? 1 : 0);
        panels_.append(label);
    }
}

QString TStatusBar::panelText(int index) const { return panels_.at(index)->text(); }

void TStatusBar::setPanelText(int index, const QString& text) { panels_.at(index)->setText(text); }

}  // namespace platform
