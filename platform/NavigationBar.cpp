/*
 * Lays out four fixed-width buttons around a caption that stretches. Each button click is
 * forwarded as its own signal. The owner answers by moving over its records and calling
 * setCaption.
 */
#include "platform/NavigationBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace platform {

NavigationBar::NavigationBar(QWidget *parent) : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // names, glyphs and pressed are matched by index. The same index fills buttons_, whose order
    // the accessors and the layout below depend on.
    static const char *const names[] = {"Eerste", "Vorige", "Volgende", "Laatste"};
    static const char *const glyphs[] = {"|\u25C0", "\u25C0", "\u25B6", "\u25B6|"};
    void (NavigationBar::*const pressed[])() = {
        &NavigationBar::firstPressed, &NavigationBar::previousPressed,
        &NavigationBar::nextPressed, &NavigationBar::lastPressed};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QToolButton(this);
        button->setText(QString::fromUtf8(glyphs[i]));
        button->setAccessibleName(QString::fromLatin1(names[i]));
        button->setToolTip(QString::fromLatin1(names[i]));
        // Clicking a button leaves the focus where it was, for example in a record's field.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        // Each button is as wide as its glyph text plus 8 pixels. The Expanding vertical policy
        // lets it take the bar's height.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 8);
        buttons_[i] = button;
        // Connecting to a signal through a member-function pointer re-emits the click as
        // firstPressed, previousPressed and so on.
        connect(button, &QToolButton::clicked, this, pressed[i]);
    }
    caption_ = new QLabel(this);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFrameShape(QFrame::Panel);
    caption_->setFrameShadow(QFrame::Sunken);
    caption_->setAutoFillBackground(true);
    caption_->setBackgroundRole(QPalette::Base);
    caption_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    layout->addWidget(buttons_[0]);
    layout->addWidget(buttons_[1]);
    // The stretch of 1 gives the caption all the width the buttons leave.
    layout->addWidget(caption_, 1);
    layout->addWidget(buttons_[2]);
    layout->addWidget(buttons_[3]);
}

void NavigationBar::setCaption(const QString &caption) {
    caption_->setText(caption);
    // Screen readers read the caption that is shown.
    caption_->setAccessibleName(caption);
}

QString NavigationBar::caption() const {
    return caption_->text();
}

}  // namespace platform

#include "moc_NavigationBar.cpp"
