// The main window's controls, placed as the layout gives them in twips.

#include "roundsheet/frmMain.h"

#include "platform/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QIconEngine>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>

#include <iterator>
#include <map>

namespace roundsheet {

using platform::twips;
using platform::twipsRect;

namespace {

// Client area of the fixed window.
constexpr int kClientWidth = 18735;
// The client widget is fixed to this height. The calculator rows at 13920 and 14280 twips lie
// below it, so they stay out of sight in the fixed window.
constexpr int kClientHeight = 13290;

// Rows: 360 twips apart; the text boxes and the turn button of row 1 at 1680, its number label
// and listening box at 1360 + 360 and its away box 40 twips lower.
constexpr int kRowPitch = 360;
// Row i starts at kRowTop + kRowPitch * i, so row 1 (i = 0) is at 1680 and row 3 (i = 2) is at
// 2400. Its boxes and turn button are 375 twips high, so rows nearly touch.
constexpr int kRowTop = 1680;

// The geometry is given in twips and converted by twipsRect. The same pointer comes back typed as
// W, so a new widget can be placed and stored in a typed member in one expression.
template <typename W>
W *place(W *widget, int left, int top, int width, int height) {
    widget->setGeometry(twipsRect(left, top, width, height));
    return widget;
}

// With a buddy, the label gets the buddy's keyboard focus and labelling relation. The buddy's
// accessible name becomes the caption without surrounding spaces.
QLabel *label(QWidget *parent, const QString &text, int left, int top, int width, int height,
              QWidget *buddy = nullptr) {
    auto *l = place(new QLabel(text, parent), left, top, width, height);
    if (buddy) {
        l->setBuddy(buddy);
        buddy->setAccessibleName(text.trimmed());
    }
    return l;
}

// A label that shows a value (a clock, a latitude) keeps its text as what a screen reader reads:
// an accessible name would replace it. What the value is comes from its caption beside it (the
// label relation) and from its description.
void showsValue(QLabel *value, const QString &what, QLabel *caption = nullptr) {
    // Only the description is set, so a screen reader still reads the changing text as the label's
    // content.
    value->setAccessibleDescription(what);
    if (caption) {
        // The caption points at the value rather than the other way round, so the caption names
        // the value without replacing its text.
        caption->setBuddy(value);
    }
}

// createRows later overwrites the object name with a row-suffixed one.
platform::TextBox *textBox(QWidget *parent, const char *name, int left, int top, int width,
                           int height) {
    auto *box = place(new platform::TextBox(parent), left, top, width, height);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Field width 2 right-aligns the number with a leading space, so index 0 gives " 1" and index 29
// gives "30".
QString rowNumberText(int index) {
    // " 1" to " 9", then "10" to "30".
    return QStringLiteral("%1").arg(index + 1, 2);
}

// The pictures of the picture buttons, the same on every desktop: Qt's own, which come with the
// library in three sizes. A picture is read when it is first painted, in the size closest to
// the one painted, and kept; asking the desktop's icon theme instead would read its index files
// while the window is made, and QIcon::addFile reads every size at once.
class PictureEngine : public QIconEngine {
public:
    // Only the name is kept at construction; pictures are read lazily in pixmap().
    explicit PictureEngine(QString name) : name_(std::move(name)) {}

    // A clone starts with an empty cache and reads its pictures again.
    QIconEngine *clone() const override { return new PictureEngine(name_); }

    // The same three sizes are reported for every mode and state.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int side : kSides) {
            sizes << QSize(side, side);
        }
        return sizes;
    }

    // The side picked by sideFor is fitted into the requested size. For example, 20x20 picks 32
    // and yields 20x20, and 40x24 picks 128 and yields 24x24.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
        const int side = sideFor(size);
        return QSize(side, side).scaled(size, Qt::KeepAspectRatio);
    }

    // Pictures are cached per side and mode, so a disabled picture and a normal one of the same
    // size are kept apart.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override {
        const int side = sideFor(size);
        // operator[] inserts a null pixmap on first use, so isNull marks "not read yet". A picture
        // that cannot be read stays null and is tried again on the next call.
        QPixmap &kept = kept_[{side, mode}];
        if (kept.isNull()) {
            // The resource name is built from the picture name and side; for example,
            // "newdirectory" at side 32 gives newdirectory-32.png.
            QPixmap plain(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                              .arg(name_)
                              .arg(side));
            // Normal mode is shown as read. Disabled, Active and Selected are derived by the
            // application style from the plain picture and the application palette.
            if (mode == QIcon::Normal || plain.isNull()) {
                kept = plain;
            } else {
                QStyleOption option;
                option.palette = QApplication::palette();
                kept = QApplication::style()->generatedIconPixmap(mode, plain, &option);
            }
        }
        // A cached picture that fits inside the request is returned unscaled, so nothing is
        // enlarged. For example, a request of 200 returns the 128 picture as is, while 24 scales
        // the 32 picture down to 24.
        return kept.size().boundedTo(size) == kept.size()
                   ? kept
                   : kept.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The device pixel ratio raises the size asked for on dense screens. At ratio 2, a
        // 24-pixel rect asks for 48, which reads the 128 picture and scales it to 48. Without a
        // device the ratio is taken as 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        // drawPixmap scales the picture to the logical rect.
        painter->drawPixmap(rect, picture);
    }

private:
    // The sides must stay in ascending order, because sideFor returns the first one that is large
    // enough.
    static constexpr int kSides[] = {16, 32, 128};

    // The smallest of the sizes that is not smaller than the size asked for, else the largest.
    static int sideFor(const QSize &size) {
        // The larger of width and height decides, so a wide request never gets a picture too small
        // in either direction.
        const int wanted = qMax(size.width(), size.height());
        for (const int side : kSides) {
            if (side >= wanted) {
                return side;
            }
        }
        // Any request above 128 gets the 128 picture, which pixmap() then scales.
        return kSides[std::size(kSides) - 1];
    }

    QString name_;
    std::map<std::pair<int, QIcon::Mode>, QPixmap> kept_;
};

QIcon pictureIcon(const char *name) {
    // The QIcon owns the engine and deletes it.
    return QIcon(new PictureEngine(QString::fromLatin1(name)));
}

}  // namespace

// Widgets are created in tab order, since Qt's default focus chain follows construction. The frame
// comes first, then the header fields, the rows, the bottom controls and the calculator.
// setFixedSize runs last, once the menu bar and the fixed client exist to size the window.
void frmMain::createControls() {
    setWindowTitle(QStringLiteral("ZUD arizizirirod"));
    // A fixed single border: no minimise and no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The window font is inherited by every child; the clock font below starts as a copy of it.
    const QFont font = platform::verdana(9);
    setFont(font);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // A fixed client size gives the window a fixed sizeHint, which createControls applies at the
    // end.
    client->setFixedSize(twips(kClientWidth), twips(kClientHeight));
    setCentralWidget(client);

    // The frame first, so everything else lies on top of it.
    auto *frame = place(new QGroupBox(QStringLiteral("Deelnemers"), client), 120, 0, 18495, 12855);
    frame->setObjectName(QStringLiteral("Frame1"));

    Command1 = place(new QToolButton(client), 600, 360, 1335, 975);
    Command1->setObjectName(QStringLiteral("Command1"));
    // A picture button wraps its caption under the icon.
    Command1->setText(QStringLiteral("Deelnemer\nToevoegen"));
    Command1->setIcon(pictureIcon("newdirectory"));
    Command2 = place(new QToolButton(client), 2160, 360, 1335, 975);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setText(QStringLiteral("Notities"));
    Command2->setIcon(pictureIcon("viewdetailed"));
    // Picture buttons take the focus from a click, as buttons do.
    for (QToolButton *button : {Command1, Command2}) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // At 480 twips the icon picks a picture side through PictureEngine, scaled for the
        // screen's pixel ratio.
        button->setIconSize(QSize(twips(480), twips(480)));
        // text() returns a copy, so replacing the line break leaves the caption untouched:
        // "Deelnemer\nToevoegen" is read as "Deelnemer Toevoegen".
        button->setAccessibleName(button->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }

    // Round fields.
    txtKringbaasCall = textBox(client, "txtKringbaasCall", 5160, 360, 1695, 255);
    label(client, QStringLiteral("Kringbaas"), 3960, 375, 1215, 255, txtKringbaasCall);
    txtKringbaasNaam = textBox(client, "txtKringbaasNaam", 5160, 720, 4815, 255);
    label(client, QStringLiteral("Naam"), 3600, 720, 1455, 255, txtKringbaasNaam)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtDatum = textBox(client, "txtDatum", 5160, 1080, 4815, 255);
    label(client, QStringLiteral("Datum"), 4320, 1080, 735, 255, txtDatum)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtRondeNR = textBox(client, "txtRondeNR", 8760, 360, 1215, 255);
    label(client, QStringLiteral("Rondenummer"), 7200, 375, 1455, 255, txtRondeNR);

    // Station fields.
    txtGroepsCall = textBox(client, "txtGroepsCall", 11520, 360, 1215, 255);
    label(client, QStringLiteral("Zender Call"), 10320, 375, 1095, 255, txtGroepsCall);
    txtGridHome = textBox(client, "txtGridHome", 13320, 360, 975, 255);
    label(client, QStringLiteral("Grid"), 12920, 360, 495, 255, txtGridHome);
    txtLocatie = textBox(client, "txtLocatie", 11520, 720, 2775, 255);
    label(client, QStringLiteral("Locatie"), 10320, 720, 1095, 255, txtLocatie);
    txtFrequentie = textBox(client, "txtFrequentie", 11520, 1080, 1215, 255);
    label(client, QStringLiteral("Frequentie"), 10320, 1080, 1095, 255, txtFrequentie);
    txtBand = textBox(client, "txtBand", 12960, 1080, 1335, 255);
    // The unit box has no caption of its own, so its accessible name is set directly.
    txtBand->setAccessibleName(QStringLiteral("Eenheid"));

    // Clocks.
    QLabel *clockCaption = label(client, QStringLiteral("Huidige Tijd:"), 16800, 240, 1335, 255);
    lblKlok = place(new QLabel(client), 16320, 480, 1815, 495);
    lblKlok->setObjectName(QStringLiteral("lblKlok"));
    lblKlok->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont clockFont = font;
    clockFont.setPointSize(18);
    clockFont.setBold(true);
    lblKlok->setFont(clockFont);
    // The week label starts with this text until something else sets it.
    lblWeek = place(new QLabel(QStringLiteral("52"), client), 16560, 960, 1575, 255);
    lblWeek->setObjectName(QStringLiteral("lblWeek"));
    lblWeek->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel *utcCaption = label(client, QStringLiteral("UTC Tijd : "), 16100, 1320, 975, 255);
    lblUTC = place(new QLabel(client), 17040, 1320, 1095, 255);
    lblUTC->setObjectName(QStringLiteral("lblUTC"));
    lblUTC->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // These run after both caption and value exist, since the buddy link needs both widgets.
    showsValue(lblKlok, QStringLiteral("Huidige Tijd"), clockCaption);
    showsValue(lblUTC, QStringLiteral("UTC Tijd"), utcCaption);
    showsValue(lblWeek, QStringLiteral("Weeknummer"));

    // Column headings.
    const char *headings[] = {"Call", "Naam", "QTH", "Km <->", "Gespreks onderwerp / opmerking"};
    // The three heading arrays are parallel, and the loop bound of 5 must match their length.
    const int headingLeft[] = {600, 2760, 6120, 9120, 10080};
    const int headingWidth[] = {735, 1335, 975, 735, 3855};
    for (int c = 0; c < 5; ++c) {
        label(client, QString::fromLatin1(headings[c]), headingLeft[c], 1440, headingWidth[c], 255);
    }

    // The rows go between the headings and the wipe button in the focus chain.
    createRows(client);

    Command3 = place(new QPushButton(QStringLiteral("wis"), client), 600, 12480, 615, 255);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setAccessibleName(QStringLiteral("wis"));

    // The label starts with the sheet's progress text; showText replaces it whenever the Progress
    // field changes.
    Label5 = place(new platform::ClickLabel(sheet_.text(roundmodel::Field::Progress), client), 3600,
                   12600, 7335, 255);
    Label5->setObjectName(QStringLiteral("Label5"));
    showsValue(Label5, QStringLiteral("Voortgang geplande tijd"));

    Data1 = place(new platform::NavigationBar(client), 120, 12840, 3375, 375);
    Data1->setObjectName(QStringLiteral("Data1"));

    ProgressBar1 = place(new platform::ClickProgressBar(client), 3600, 12885, 15015, 270);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar shows no percentage text, so its meaning comes from the accessible name.
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setAccessibleName(QStringLiteral("Voortgang geplande tijd"));

    // Below the visible client area.
    createCalculator(client);

    createMenus();
    createTimers();
    setFixedSize(sizeHint());
}

void frmMain::createRows(QWidget *client) {
    // A single proxy style is shared by all turn buttons. It is parented to the window because
    // setStyle does not take ownership.
    turnButtonStyle_ = new TurnButtonStyle;
    turnButtonStyle_->setParent(this);
    // Column index 0 is the number label, 1 to 5 are the text boxes, 6 is the turn button, 7 is
    // away and 8 is listening. The two arrays must stay the same length.
    const int left[] = {240, 600, 2760, 6120, 9120, 10080, 14400, 15960, 16920};
    const int width[] = {255, 2055, 3250, 2895, 855, 4295, 1335, 735, 1215};
    for (int i = 0; i < kRows; ++i) {
        const int top = kRowTop + kRowPitch * i;
        // Accessible names count from 1 while object names count from 0: row i = 0 gets "Text1_0"
        // named "Call 1".
        const QString row = QString::number(i + 1);
        const QString rowDescription = QStringLiteral("rij ") + row;

        Label6[i] = place(new QLabel(rowNumberText(i), client), left[0], top + 40, width[0], 255);
        Label6[i]->setObjectName(QStringLiteral("Label6_%1").arg(i));
        // The lambda captures the loop's locals by reference and is used only within the same
        // iteration.
        auto rowBox = [&](const char *name, int column, const char *accessible) {
            auto *box = textBox(client, name, left[column], top, width[column], 375);
            box->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
            box->setAccessibleName(QLatin1String(accessible) + QLatin1Char(' ') + row);
            return box;
        };
        Text1[i] = rowBox("Text1", 1, "Call");
        Text2[i] = rowBox("Text2", 2, "Naam");
        Text3[i] = rowBox("Text3", 3, "QTH");
        Text5[i] = rowBox("Text5", 4, "Km");
        Text4[i] = rowBox("Text4", 5, "Onderwerp");
        // The name column alone is shown in bold.
        QFont bold = Text2[i]->font();
        bold.setBold(true);
        Text2[i]->setFont(bold);
        Text1[i]->setCursor(Qt::PointingHandCursor);
        // A row's call is only ever placed by the program.
        Text1[i]->setProgramTextOnly(true);

        cmdBeurt[i] =
            place(new QPushButton(QStringLiteral("Beurt"), client), left[6], top, width[6], 375);
        cmdBeurt[i]->setObjectName(QStringLiteral("cmdBeurt_%1").arg(i));
        cmdBeurt[i]->setStyle(turnButtonStyle_);
        // Check boxes sit lower than the row top (40 or 80 twips) to line up with the taller text
        // boxes.
        Check1[i] =
            place(new QCheckBox(QStringLiteral("Weg"), client), left[7], top + 80, width[7], 210);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        Check2[i] = place(new QCheckBox(QStringLiteral("Luisteren"), client), left[8], top + 40,
                          width[8], 255);
        Check2[i]->setObjectName(QStringLiteral("Check2_%1").arg(i));
        for (QWidget *w : std::initializer_list<QWidget *>{cmdBeurt[i], Check1[i], Check2[i]}) {
            w->setAccessibleDescription(rowDescription);
        }
        // These names follow the current captions; showTurn renames the turn button when its
        // caption changes.
        cmdBeurt[i]->setAccessibleName(cmdBeurt[i]->text());
        Check1[i]->setAccessibleName(Check1[i]->text());
        Check2[i]->setAccessibleName(Check2[i]->text());
        // Nobody has the turn yet: the text boxes' colour on the whole row, buttons included.
        setRowBackground(i, rowColour());
    }
}

void frmMain::createCalculator(QWidget *client) {
    for (int i = 0; i < 2; ++i) {
        // The tops 13920 and 14280 lie below kClientHeight, so the calculator is laid out but not
        // visible.
        const int top = 13920 + 360 * i;
        txtLoc[i] = textBox(client, i == 0 ? "txtLoc_0" : "txtLoc_1", 1320, top, 1215, 255);
        label(client, QStringLiteral("Locator %1").arg(i + 1), 240, top, 1000, 255, txtLoc[i]);
        labLat[i] = place(new QLabel(client), 2760, top, 2900, 255);
        labLat[i]->setObjectName(QStringLiteral("labLat_%1").arg(i));
        // Without a caption, only the description tells what the coordinate is.
        showsValue(labLat[i], QStringLiteral("Latitude"));
        labLong[i] = place(new QLabel(client), 5760, top, 2900, 255);
        labLong[i]->setObjectName(QStringLiteral("labLong_%1").arg(i));
        showsValue(labLong[i], QStringLiteral("Longitude"));
    }
    labDistance = place(new QLabel(client), 8880, 13920, 1500, 255);
    labDistance->setObjectName(QStringLiteral("labDistance"));
    showsValue(labDistance, QStringLiteral("Distance"));
    cmdCalc = place(new QPushButton(QStringLiteral("Bereken"), client), 10560, 13920, 1200, 375);
    cmdCalc->setObjectName(QStringLiteral("cmdCalc"));
}

void frmMain::createMenus() {
    // The default empty key sequence leaves an action without a shortcut.
    auto action = [this](QMenu *menu, const QString &caption, const QKeySequence &shortcut = {}) {
        QAction *a = menu->addAction(caption);
        a->setShortcut(shortcut);
        return a;
    };
    QMenu *opties = menuBar()->addMenu(QStringLiteral("Opties"));
    rondestarten =
        action(opties, QStringLiteral("Nieuwe Ronde Starten"), QKeySequence(Qt::CTRL | Qt::Key_S));
    rondeuitprinten =
        action(opties, QStringLiteral("Ronde Uitprinten"), QKeySequence(Qt::CTRL | Qt::Key_P));
    printerselect = action(opties, QStringLiteral("Printer Setup"));
    rondeexporteren = action(opties, QStringLiteral("Ronde Exporteren naar PDF"),
                             QKeySequence(Qt::CTRL | Qt::Key_E));
    spraak = action(opties, QStringLiteral("Spraak "));
    // Spraak is a checkable option that starts switched on.
    spraak->setCheckable(true);
    spraak->setChecked(true);
    verwijderronde = action(opties, QStringLiteral("Verwijder onderliggende ronde"),
                            QKeySequence(Qt::CTRL | Qt::Key_D));
    exitprog =
        action(opties, QStringLiteral("Exit  programma"), QKeySequence(Qt::CTRL | Qt::Key_X));

    // Ronde Tijd, HAM-lijst and Help are plain actions on the menu bar itself, not menus.
    rondetijd = menuBar()->addAction(QStringLiteral("Ronde Tijd"));
    QMenu *apps = menuBar()->addMenu(QStringLiteral("Apps"));
    whatsapp = apps->addAction(QStringLiteral("WhatsApp"));
    jitsy = apps->addAction(QStringLiteral("Jitsy"));
    hamlijst = menuBar()->addAction(QStringLiteral("HAM-lijst"));
    help = menuBar()->addAction(QStringLiteral("Help"));
}

void frmMain::createTimers() {
    auto timer = [this](const char *name, int interval, bool singleShot) {
        return services_.timers.make(this, name, interval, singleShot);
    };
    // The last argument selects single-shot: startupTimer and tmrToeVoeg fire once per start,
    // while Timer1 and tmrRondeTijd repeat. tmrToeVoeg is restarted by callPlaced and reopens call
    // entry on timeout.
    startupTimer = timer("startupTimer", 75, true);
    Timer1 = timer("Timer1", 100, false);
    tmrToeVoeg = timer("tmrToeVoeg", 222, true);
    // The round's progress is computed from the clock, so the bar needs a look only a few times
    // a second, not every millisecond.
    tmrRondeTijd = timer("tmrRondeTijd", 250, false);
}

// The labels and marks are put back where createRows placed them; only the vertical position
// changes.
void frmMain::placeRows() {
    for (int i = 0; i < kRows; ++i) {
        // For row i this is kRowTop + 40 + kRowPitch * i; for example, i = 0 gives 1720, the same
        // as top + 40 in createRows.
        const int labelTop = 1360 + kRowPitch * (i + 1);
        Label6[i]->move(Label6[i]->x(), twips(labelTop));
        Check2[i]->move(Check2[i]->x(), twips(labelTop));
        // The away box stays 40 twips below the number label and the listening box, as in
        // createRows.
        Check1[i]->move(Check1[i]->x(), twips(labelTop + 40));
    }
}

}  // namespace roundsheet
