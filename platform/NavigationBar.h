#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace platform {

// The bar under a window that moves over stored records: four buttons (first, previous, next,
// last) with a caption between them. It only says which button was pressed; whoever owns the
// records moves and sets the caption.
class NavigationBar : public QWidget {
    Q_OBJECT

public:
    explicit NavigationBar(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const;

    // The buttons, for the windows' tab order and for tests.
    QToolButton *firstButton() const { return buttons_[0]; }
    QToolButton *previousButton() const { return buttons_[1]; }
    QToolButton *nextButton() const { return buttons_[2]; }
    QToolButton *lastButton() const { return buttons_[3]; }

Q_SIGNALS:
    void firstPressed();
    void previousPressed();
    void nextPressed();
    void lastPressed();

private:
    QLabel *caption_ = nullptr;
    QToolButton *buttons_[4] = {};
};

}  // namespace platform
