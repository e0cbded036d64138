/*
 * Lets the user settle how a delimited text file is cut and read before it becomes a new list or
 * fills the columns of an existing one. The controls write their choices into mOptions; a choice
 * that changes how the file is read then goes through rebuildFields, which applies the options to
 * the parser and builds the fields again, while a smaller one goes straight to reloadControls.
 * reloadControls carries the options back to the widgets, with mReloading set so that the signals
 * this raises are not taken for choices. mGuesses keeps the options of the opening for a reset.
 * The sheet owns the parser until takeParser hands it over, and accept may put a question before
 * the dialog closes.
 */
#include "io/sheets/QVTextMappingSheet.h"

#include "io/QVImportProfiles.h"
#include "io/QVTextCodec.h"
#include "io/QVImportPairing.h"
#include "io/sheets/QVEncodingMenu.h"
#include "io/sheets/QVLostValuesAlert.h"
#include "io/sheets/QVNumberFormatMenu.h"
#include "io/sheets/QVProfileBar.h"
#include "io/sheets/QVSheetButtons.h"
#include "io/sheets/QVShownText.h"
#include "io/sheets/QVTextFieldsDelegate.h"
#include "io/sheets/QVTextFieldsModel.h"
#include "io/sheets/QVTextPreviewModel.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVCountedString.h"
#include "platform/QVFormat.h"
#include "values/QVStringArray.h"
#include "values/QVTextFolding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using QVLocalized::text;

// The menu's wording for a separator. One it has no name for is quoted between guillemets with
// no-break spaces, so "|" gives "« | »", and an empty one reads as none. guessNote uses it too,
// for a guessed separator that may not be in the menu.
QString separatorName(const QString &separator)
{
    if (separator == QLatin1String("\t"))
        return text("Import_Tabulation");
    if (separator == QLatin1String(";"))
        return text("Import_Point_Virgule");
    if (separator == QLatin1String(","))
        return text("Import_Virgule");
    if (separator.isEmpty())
        return text("Import_Aucun");
    return QStringLiteral("«\u00A0%1\u00A0»").arg(separator);
}

// The separators the menu names; "Autre" stands for any other.
const QStringList kMenuSeparators{QStringLiteral("\t"), QStringLiteral(";"), QStringLiteral(",")};
// An integer where the named separators carry strings: the type of the entry's data tells the two
// kinds apart when one is chosen.
constexpr int kOtherSeparator = -1;

} // namespace

// The options a new list starts from, guessed from the parser and with their fields built. The
// constructor calls it when it is given no guess.
QVTextImportOptions QVTextMappingSheet::guessedFromFile(const QVFileParser &parser)
{
    QVTextImportOptions options = QVTextImportOptions::guessedFrom(parser);
    options.buildFieldsFor(parser);
    return options;
}

// Takes the parser over. A guess passed in serves new lists alone: with a target, the options are
// guessed here and their fields paired with its columns. The options must be complete before
// buildInterface and reloadControls, which read them and the parser.
QVTextMappingSheet::QVTextMappingSheet(std::unique_ptr<QVFileParser> parser, const QString &fileName,
                                       const QVList *target, QWidget *parent,
                                       std::optional<QVTextImportOptions> guessed)
    : QDialog(parent), mParser(std::move(parser)), mTarget(target)
{
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(qvFormat(text(target ? "Import_Titre_Importer" : "Import_Titre_Nouvelle"), {fileName}));
    setWindowModality(Qt::WindowModal);
    if (mTarget) {
        mOptions = QVTextImportOptions::guessedFrom(*mParser);
        mOptions.buildTemplateFieldsFor(*mParser, *mTarget, targetIdentifiers());
    } else {
        mOptions = guessed ? std::move(*guessed) : guessedFromFile(*mParser);
    }
    // Copied before any choice is made: resetToGuesses returns to it, and guessNote goes on
    // describing it after the user has chosen otherwise.
    mGuesses = mOptions;
    // Kept apart from the mapping's mode, because a template puts the mapping in a mode that says
    // nothing about titles in the first line.
    mTitlesWanted = mOptions.mapping.targetMode() == QVImportMapping::FirstLineTitles;
    mShownLine = firstShownLine();
    buildInterface();
    reloadControls();
}

// The model's handlers capture this sheet, yet the model and the table are its children, deleted
// by the base class's destructor once the sheet's own members are gone. They are cut here, while
// the model still exists.
QVTextMappingSheet::~QVTextMappingSheet()
{
    // An editor of the fields table still open hands its text in as the
    // dialog hides: the sheet is gone by then.
    mFieldsModel->onToggled = nullptr;
    mFieldsModel->onTitleEdited = nullptr;
    mFieldsModel->onTypeChosen = nullptr;
    mFieldsModel->onTargetChosen = nullptr;
    mFieldsModel->onDropped = nullptr;
}

// A new width wraps the notes differently, so their heights are measured again once the dialog has
// taken its size.
void QVTextMappingSheet::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitWrappedNotes();
}

// Gives each wrapped note a minimum height that holds its whole text at the present width, so that
// the tables do not squeeze it. With a content width of 760 and margins of 9 on both sides, the
// notes are measured at 742. It has to run after a change of text as well as of width, hence the
// call at the end of reloadPreview.
void QVTextMappingSheet::fitWrappedNotes()
{
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int width = contentsRect().width() - margins.left() - margins.right();
    if (width <= 0)
        return;
    for (QLabel *note : {mNotTextLabel, mGuessLabel, mMarksLabel, mYearsLabel}) {
        if (!note)
            continue;
        const int height = note->text().isEmpty() ? 0 : note->heightForWidth(width);
        // An empty note measures 0 and is passed over. A height already in force is not set again,
        // since a new minimum makes the layout run once more.
        if (height > 0 && note->minimumHeight() != height)
            note->setMinimumHeight(height);
    }
}

// Asks whether the label was hidden on purpose: isVisible would also be false as long as the
// dialog itself is not on screen.
bool QVTextMappingSheet::warnsNotText() const
{
    return !mNotTextLabel->isHidden();
}

// The columns a field may fill, in the order the menus and the unfilled rows show them. Empty when
// the fields make new columns.
QStringList QVTextMappingSheet::targetIdentifiers() const
{
    const QVList *target = columnsTarget();
    return target ? QVMappingTemplates::fillableColumns(*target) : QStringList();
}

// Creates the widgets and connects them but leaves their values to reloadControls. The parser must
// be there already, for its line count and its look at the bytes.
void QVTextMappingSheet::buildInterface()
{
    auto *layout = new QVBoxLayout(this);

    // Bytes that no text encoding explains: the user is told before the
    // preview's garbage, and may still go on.
    mNotTextLabel = new QLabel(text("Import_Pas_Du_Texte"), this);
    mNotTextLabel->setObjectName(QStringLiteral("notText"));
    mNotTextLabel->setWordWrap(true);
    mNotTextLabel->setStyleSheet(QStringLiteral("QLabel { background: #fff4ce; color: #4a3b00; "
                                                "border: 1px solid #e0c060; border-radius: 3px; "
                                                "padding: 6px; }"));
    mNotTextLabel->setVisible(mParser->looksLikeBinary());
    layout->addWidget(mNotTextLabel);

    auto *reading = new QGroupBox(text("Import_Lecture"), this);
    auto *form = new QFormLayout(reading);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    mEncoding = new QComboBox(reading);
    mEncoding->setObjectName(QStringLiteral("encoding"));
    // Each entry carries its encoding number as data, which setEncoding receives, so the order and
    // wording of the menu do not matter.
    for (const quint32 encoding : mappingSheetEncodings())
        mEncoding->addItem(mappingSheetEncodingName(encoding), encoding);
    form->addRow(text("Import_Encodage"), mEncoding);
    auto *row = new QHBoxLayout;
    buildSeparatorChoice(row, reading);
    row->addWidget(new QLabel(text("Import_Guillemet"), reading));
    mQuote = new QComboBox(reading);
    mQuote->setObjectName(QStringLiteral("quote"));
    // No quote is stored as an empty string, the same value mOptions.quote holds, so that findData
    // finds the entry again.
    mQuote->addItem(text("Import_Aucun"), QString());
    mQuote->addItem(QStringLiteral("\" (%1)").arg(text("Import_Guillemet_Double")), QStringLiteral("\""));
    row->addWidget(mQuote, 1);
    form->addRow(text("Import_Separateur"), row);
    row = new QHBoxLayout;
    mLineStart = new QSpinBox(reading);
    mLineStart->setObjectName(QStringLiteral("lineStart"));
    // Lines are counted from 1. An empty file still gets the range 1 to 1, as a maximum of 0 would
    // leave no valid line.
    mLineStart->setRange(1, int(std::max<quint32>(1, mParser->lineCount())));
    row->addWidget(mLineStart);
    mTitles = new QCheckBox(text("Import_Titres_Premiere_Ligne"), reading);
    mTitles->setObjectName(QStringLiteral("titles"));
    // Titles matter to new columns; those of an existing list have theirs, so the box is not shown
    // there.
    mTitles->setVisible(!mTarget);
    row->addWidget(mTitles);
    row->addStretch();
    form->addRow(text("Import_Premiere_Ligne"), row);
    row = new QHBoxLayout;
    mNumberFormat = new QVNumberFormatMenu(true, reading);
    row->addWidget(mNumberFormat, 1);
    row->addWidget(new QLabel(text("Import_Dates"), reading));
    mDateOrder = new QComboBox(reading);
    mDateOrder->setObjectName(QStringLiteral("dateOrder"));
    mDateOrder->addItem(text("Import_Dates_JMA"), int(QVTextImportOptions::DayMonthYear));
    mDateOrder->addItem(text("Import_Dates_MJA"), int(QVTextImportOptions::MonthDayYear));
    mDateOrder->addItem(text("Import_Dates_AMJ"), int(QVTextImportOptions::YearMonthDay));
    row->addWidget(mDateOrder, 1);
    form->addRow(text("Import_Nombres"), row);
    layout->addWidget(reading);

    mProfiles = new QVProfileBar(true, this);
    layout->addWidget(mProfiles);

    if (!mTarget)
        buildTemplateChoice(layout);
    const QVRecordBrowser browser = addRecordBrowser(this, layout, QStringLiteral("Line"));
    mLineText = browser.text;
    connect(browser.previous, &QToolButton::clicked, this, &QVTextMappingSheet::showPreviousLine);
    connect(browser.next, &QToolButton::clicked, this, &QVTextMappingSheet::showNextLine);
    mFieldsModel = new QVTextFieldsModel(this);
    // Row numbers given by the model index mapping.fields(), because reloadFields puts the fields
    // first and in their order.
    mFieldsModel->onToggled = [this](int row, bool on) {
        // A field without a column has nothing to fill. Drawing again from the unchanged options
        // puts its box back to off.
        if (columnsTarget() && on && mOptions.mapping.fields()[row].templateIdentifier.isEmpty())
            return reloadControls(); // a field is switched on by giving it a column
        setFieldOn(row, on);
    };
    // Text handed in while the table is being refilled is no choice of the user, and taking it
    // would start a reload inside another.
    mFieldsModel->onTitleEdited = [this](int row, const QString &title) {
        if (!mReloading)
            setFieldTitle(row, title);
    };
    mFieldsModel->onTypeChosen = [this](int row, quint32 type) { setFieldType(row, type); };
    mFieldsModel->onTargetChosen = [this](int row, const QString &identifier) {
        setFieldTarget(row, identifier);
    };
    // With `test` set, the handler only says whether the drop would be taken and changes nothing;
    // otherwise dropField makes the same checks again and moves the field.
    mFieldsModel->onDropped = [this](int row, int dropRow, bool test) {
        if (test)
            return !columnsTarget() && mOptions.mapping.dropPosition(row, dropRow).has_value();
        return dropField(row, dropRow);
    };
    mFieldsTable = new QTableView(this);
    mFieldsTable->setObjectName(QStringLiteral("fields"));
    mFieldsTable->setModel(mFieldsModel);
    // A view does not own its delegate, so the delegate gets the table as parent to be deleted
    // with it.
    mFieldsTable->setItemDelegate(new QVTextFieldsDelegate(mFieldsTable));
    mFieldsTable->verticalHeader()->hide();
    // One row at a time is selected, by the press that may drag it.
    mFieldsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    mFieldsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A cell's editor opens with the click on it, as its widget did.
    mFieldsTable->setEditTriggers(QAbstractItemView::AllEditTriggers);
    mFieldsTable->horizontalHeader()->setStretchLastSection(true);
    // Rows as high as the menus they show.
    mFieldsTable->verticalHeader()->setDefaultSectionSize(
        std::max(mFieldsTable->verticalHeader()->defaultSectionSize(),
                 QVTextFieldsDelegate::menuHeight(mFieldsTable) + 4));
    mFieldsTable->setMinimumHeight(140);
    // The fields that are on are put in the order of their columns by
    // dragging them.
    mFieldsTable->setDragEnabled(true);
    mFieldsTable->setAcceptDrops(true);
    mFieldsTable->setDropIndicatorShown(true);
    mFieldsTable->setDragDropMode(QAbstractItemView::DragDrop);
    mFieldsTable->setDefaultDropAction(Qt::MoveAction);
    // Drops land between rows and not on them, which matches the drop row the handler expects: 0
    // is the place before the first.
    mFieldsTable->setDragDropOverwriteMode(false);
    // The header of the check boxes switches every field.
    mFieldsTable->horizontalHeader()->setSectionsClickable(true);
    // A click on a choice opens it, even on the cell just chosen in: its row
    // is then neither selected nor new to the table, which the table's own
    // triggers wait for.
    connect(mFieldsTable, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // (An editor already open on the cell only takes the focus again.)
        if (index.flags().testFlag(Qt::ItemIsEditable))
            mFieldsTable->edit(index);
    });
    // The other headers are clickable too, as that setting covers the whole header, so the section
    // is checked.
    connect(mFieldsTable->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == QVTextFieldsModel::FieldColumn)
            switchAllFields();
    });
    layout->addWidget(mFieldsTable, 1);

    mGuessLabel = new QLabel(this);
    mGuessLabel->setObjectName(QStringLiteral("guessNote"));
    mGuessLabel->setWordWrap(true);
    layout->addWidget(mGuessLabel);
    mPreviewModel = new QVTextPreviewModel(this);
    mPreviewTable = new QTableView(this);
    mPreviewTable->setObjectName(QStringLiteral("preview"));
    // The preview is filled as a whole by reloadPreview and is not edited.
    mPreviewTable->setModel(mPreviewModel);
    mPreviewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line of text a row, as the rows of fields without line breaks
    // measure; taller rows are measured when they come.
    mPreviewTable->verticalHeader()->setMinimumSectionSize(mPreviewTable->fontMetrics().height() + 4);
    mPreviewTable->verticalHeader()->setDefaultSectionSize(mPreviewTable->fontMetrics().height() + 6);
    mPreviewTable->setMinimumHeight(180);
    layout->addWidget(mPreviewTable, 2);
    mMarksLabel = new QLabel(this);
    mMarksLabel->setObjectName(QStringLiteral("marks"));
    mMarksLabel->setWordWrap(true);
    layout->addWidget(mMarksLabel);
    // Years written with two digits: what the import makes of them, and a
    // way to read those that would fall after today a century back.
    mYearsLabel = new QLabel(this);
    mYearsLabel->setObjectName(QStringLiteral("twoDigitYears"));
    mYearsLabel->setWordWrap(true);
    mYearsLabel->hide();
    layout->addWidget(mYearsLabel);
    mYearsBack = new QCheckBox(text("Import_Annees_Siecle_Precedent"), this);
    mYearsBack->setObjectName(QStringLiteral("twoDigitYearsBack"));
    mYearsBack->hide();
    layout->addWidget(mYearsBack);
    // The box is also checked by reloadTwoDigitYears, and that must not come back as a choice.
    connect(mYearsBack, &QCheckBox::toggled, this, [this](bool back) {
        if (!mReloading)
            setTwoDigitYearsBack(back);
    });

    // The button is kept because reloadControls disables it while no field is on.
    mOkButton = addSheetButtons(this, layout, text(mTarget ? "Import_Importer" : "D'accord"))
                    ->button(QDialogButtonBox::Ok);
    resize(760, 640);

    // Connected after the menus got their entries and the spin box its range: the first entry
    // added to an empty menu changes its current index, and a range starting at 1 moves the value
    // from 0. Both would pass for choices here, as mReloading is not set while the interface is
    // built.
    connect(mEncoding, &QComboBox::currentIndexChanged, this, [this] {
        if (!mReloading)
            setEncoding(mEncoding->currentData().toUInt());
    });
    connect(mQuote, &QComboBox::currentIndexChanged, this, [this] {
        if (!mReloading)
            setQuote(mQuote->currentData().toString());
    });
    connect(mLineStart, &QSpinBox::valueChanged, this, [this](int line) {
        if (!mReloading)
            setLineStart(quint32(line));
    });
    connect(mTitles, &QCheckBox::toggled, this, [this](bool on) {
        if (!mReloading)
            setFirstLineTitles(on);
    });
    connect(mNumberFormat, &QVNumberFormatMenu::decimalChoiceChosen, this, &QVTextMappingSheet::setNumberFormat);
    connect(mNumberFormat, &QVNumberFormatMenu::formatterChosen, this, &QVTextMappingSheet::setNumberFormatter);
    connect(mNumberFormat, &QVNumberFormatMenu::defineRequested, this,
            &QVTextMappingSheet::defineNumberFormatRequested);
    connect(mDateOrder, &QComboBox::currentIndexChanged, this, [this] {
        if (!mReloading)
            setDateOrder(mDateOrder->currentData().toInt());
    });
    connect(mProfiles, &QVProfileBar::applyRequested, this, &QVTextMappingSheet::applyProfile);
    connect(mProfiles, &QVProfileBar::saveRequested, this, &QVTextMappingSheet::saveProfile);
    connect(mProfiles, &QVProfileBar::deleteRequested, this, &QVTextMappingSheet::deleteProfile);
    connect(mProfiles, &QVProfileBar::resetRequested, this, &QVTextMappingSheet::resetToGuesses);
}

// A menu of the usual separators with a one-character field beside it for another. Both end in
// setSeparator, and reloadSeparator keeps them in agreement.
void QVTextMappingSheet::buildSeparatorChoice(QHBoxLayout *row, QWidget *parent)
{
    mSeparator = new QComboBox(parent);
    mSeparator->setObjectName(QStringLiteral("separator"));
    for (const QString &separator : kMenuSeparators)
        mSeparator->addItem(separatorName(separator), separator);
    // The dividing line counts as an entry: the named separators stand at 0 to 2, the line at 3
    // and "Autre" at 4. Entries are therefore looked up by their data, not by a position in
    // kMenuSeparators.
    mSeparator->insertSeparator(mSeparator->count());
    mSeparator->addItem(text("Autre"), kOtherSeparator);
    row->addWidget(mSeparator, 1);
    // The separator of the user's own, one character.
    mSeparatorText = new QLineEdit(parent);
    mSeparatorText->setObjectName(QStringLiteral("separatorText"));
    mSeparatorText->setMaxLength(1);
    // Wide enough for one broad character, with some room for the frame.
    mSeparatorText->setFixedWidth(mSeparatorText->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 12);
    row->addWidget(mSeparatorText);
    // This signal comes from the user alone, and also when the entry already shown is chosen
    // again, so picking "Autre" a second time brings the focus back to the field.
    connect(mSeparator, &QComboBox::activated, this, [this] {
        if (mReloading)
            return;
        const QVariant chosen = mSeparator->currentData();
        if (chosen.typeId() == QMetaType::QString)
            setSeparator(chosen.toString());
        else
            chooseOtherSeparator();
    });
    // Raised by typing and not by setText, so reloadSeparator can fill the field freely. A field
    // just emptied changes nothing yet: the user may be about to type another character.
    connect(mSeparatorText, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (!mReloading && typed.size() == 1 && typed != mOptions.separator)
            setSeparator(typed);
    });
    // An empty field means the tabulation.
    connect(mSeparatorText, &QLineEdit::editingFinished, this, [this] {
        if (!mReloading && mSeparatorText->text().isEmpty() && mOptions.separator != QLatin1String("\t"))
            setSeparator(QStringLiteral("\t"));
    });
}

// --- the choices

QVSheetPresenter &QVTextMappingSheet::presenter()
{
    return mPresenter.over(this);
}

// The profile bar puts its own questions, so it needs the same presenter as the sheet.
void QVTextMappingSheet::setPresenter(QVSheetPresenter *presenter)
{
    mPresenter.setPresenter(presenter);
    mProfiles->setPresenter(presenter);
}

// Says why a file cannot be opened in this sheet, or nothing when it can. Exactly kMostFields
// fields are accepted and one more is refused, with both counts in the reason. It reads the parser
// given and no state of the sheet.
std::optional<QVError> QVTextMappingSheet::refusalOf(const QVFileParser &parser, const QString &fileName)
{
    if (parser.fieldsCount() <= kMostFields)
        return std::nullopt;
    QVariantMap info;
    info.insert(gQVFilePathKey, fileName);
    info.insert(gQVReasonKey,
                qvFormatCounts(text("Import_Trop_De_Champs"), {qint64(parser.fieldsCount()), qint64(kMostFields)}));
    return QVError(QVError::FileUnreadableError, info);
}

// Closes at once when the import would lose nothing. Otherwise it returns with the dialog still
// open, and the answer to the alert decides: keep the fields concerned as text and close, close
// with the losses, or, for another answer, stay. mAskingToLose keeps a second press from opening a
// second alert meanwhile.
void QVTextMappingSheet::accept()
{
    if (mAskingToLose)
        return;
    // Set by losses(): whether the count covered the file or stopped at kCountedLines. The alert
    // mentions the limit only when some losses were counted and the count stopped there.
    bool wholeFile = true;
    const QVImportPairing::Losses losses = mOptions.losses(*mParser, columnsTarget(), kCountedLines, &wholeFile);
    // Counted afresh, because longValuesNote words what this member holds.
    mLongValues = mOptions.longValues(*mParser, columnsTarget());
    if (!losses.any() && mLongValues.count == 0) {
        QDialog::accept();
        return;
    }
    mAskingToLose = true;
    // New columns may be made text columns, which keep every value as written.
    const bool offersText = columnsTarget() == nullptr;
    // The answer may come after the sheet has been deleted, so the handler holds a pointer that
    // then turns null.
    QPointer<QVTextMappingSheet> self(this);
    presenter().beginAlert(
        lostValuesAlert(losses, wholeFile || !losses.any() ? std::nullopt : std::optional<qint64>(kCountedLines),
                        offersText, longValuesNote()),
        [self, fields = losses.fields](int answer) {
            if (!self)
                return;
            self->mAskingToLose = false;
            if (answer == kImportKeepingText) {
                // The fields are those the losses were found in, copied into the handler, because
                // `losses` is gone when the answer comes.
                self->mOptions.keepFieldsAsText(fields);
                self->changed();
                self->reloadControls();
                // The base class's accept is called directly: the sheet's own would count again
                // and could put the question a second time, for values that are too long for
                // instance.
                self->QDialog::accept();
            } else if (answer == kImportLosingValues) {
                self->QDialog::accept();
            }
        });
}

// Hands the parser over, set to read the file as chosen. The sheet has none left afterwards, and
// its other methods use it without a check, so this comes last; a second call returns null.
std::unique_ptr<QVFileParser> QVTextMappingSheet::takeParser()
{
    if (mParser)
        mOptions.applyToParser(*mParser);
    return std::move(mParser);
}

// Notes that the options no longer match the profile in force and that there is something to
// reset. It draws nothing: callers run it before reloadControls or rebuildFields, whose
// reloadProfiles shows both flags.
void QVTextMappingSheet::changed()
{
    mProfileChanged = true;
    mResetEnabled = true;
}

void QVTextMappingSheet::setEncoding(quint32 encoding)
{
    // The encoding in use is accepted even if it does not validate, so choosing it again is never
    // refused.
    if (!mParser->validateFileEncoding(encoding) && encoding != mParser->fileEncoding()) {
        reloadControls(); // the file does not read in it: the choice goes back
        return;
    }
    mOptions.encoding = encoding;
    changed();
    rebuildFields();
}

// Another separator cuts the lines into other fields, so the columns chosen by field number no
// longer concern the same data and are forgotten.
void QVTextMappingSheet::setSeparator(const QString &separator)
{
    mChosenColumns.clear();
    mOptions.separator = separator;
    changed();
    rebuildFields();
}

void QVTextMappingSheet::chooseOtherSeparator()
{
    // The character already typed, else none until one is typed.
    const QString typed = mSeparatorText->text();
    mChosenColumns.clear();
    // A typed "|" is taken. A typed ";" has its own menu entry, and using it would make
    // reloadSeparator turn the menu straight back to that entry, so the separator stays empty
    // until another character is typed.
    mOptions.separator = typed.size() == 1 && !kMenuSeparators.contains(typed) ? typed : QString();
    changed();
    rebuildFields();
    // Done after the rebuild, which may rewrite the field: its final text is then selected, and
    // the next key replaces it.
    mSeparatorText->setFocus();
    mSeparatorText->selectAll();
}

// Like the separator, the quote decides where fields begin and end, so the columns chosen by field
// number are dropped.
void QVTextMappingSheet::setQuote(const QString &quote)
{
    mChosenColumns.clear();
    mOptions.quote = quote;
    changed();
    rebuildFields();
}

// The line counts from 1 and is held to the file's length: 500 asked of a file of 120 lines gives
// 120. The browser goes back to the first data line.
void QVTextMappingSheet::setLineStart(quint32 line)
{
    mOptions.mapping.setLineStart(std::min(line, std::max<quint32>(1, mParser->lineCount())));
    mShownLine = firstShownLine();
    changed();
    rebuildFields();
}

// The wish is noted beside the mode so that it is still known when a template replaces that mode.
void QVTextMappingSheet::setFirstLineTitles(bool titles)
{
    mTitlesWanted = titles;
    mOptions.mapping.setTargetMode(titles ? QVImportMapping::FirstLineTitles
                                          : QVImportMapping::AutomaticTitles);
    mShownLine = std::max(mShownLine, firstShownLine());
    changed();
    rebuildFields();
}

// The lowest line the browser shows, counted from 1. In a file of one line that serves as titles,
// the first data line would be 2, beyond the end, and the bound gives 1.
quint32 QVTextMappingSheet::firstShownLine() const
{
    // The titles line shows as the titles; the browser shows the data.
    return std::min(mOptions.mapping.firstDataLine(), std::max<quint32>(1, mParser->lineCount()));
}

// Goes round: after the last line comes the first data line. The shown line affects the examples
// and nothing in the preview, so the fields alone are reloaded, with mReloading set here because
// reloadFields does not set it.
void QVTextMappingSheet::showNextLine()
{
    mShownLine = mShownLine >= mParser->lineCount() ? firstShownLine() : mShownLine + 1;
    mReloading = true;
    reloadFields();
    mReloading = false;
}

// The same round the other way: from the first data line to the last line of the file.
void QVTextMappingSheet::showPreviousLine()
{
    mShownLine = mShownLine <= firstShownLine() ? std::max<quint32>(1, mParser->lineCount()) : mShownLine - 1;
    mReloading = true;
    reloadFields();
    mReloading = false;
}

// A numbered format and a formatter of the user's own exclude each other. Choosing the first drops
// the second, otherwise reloadControls would go on showing the formatter.
void QVTextMappingSheet::setNumberFormat(int format)
{
    mOptions.numberFormat = format;
    mOptions.chosenNumberFormatter.reset();
    mOptions.applyFormats();
    changed();
    rebuildFields();
}

void QVTextMappingSheet::setNumberFormatter(QVNumberFormatterConstPtr formatter)
{
    // No formatter means a return to the numbered format, which mOptions keeps while a formatter
    // is in force.
    if (!formatter)
        return setNumberFormat(mOptions.numberFormat);
    mOptions.chosenNumberFormatter = std::move(formatter);
    mOptions.applyFormats();
    changed();
    rebuildFields();
}

void QVTextMappingSheet::setDateOrder(int order)
{
    mOptions.dateOrder = order;
    mOptions.applyFormats();
    changed();
    rebuildFields();
}

// Switches one field. For new columns the row may move as a result, so the place returned by the
// mapping, not the row clicked, is the one selected afterwards.
void QVTextMappingSheet::setFieldOn(int row, bool on)
{
    // The table may hold more rows than there are fields, as columns no field fills are shown
    // after them; those rows are turned away here.
    if (row < 0 || row >= mOptions.mapping.fields().size())
        return;
    qsizetype to = row;
    if (columnsTarget())
        mOptions.mapping.fields()[row].on = on;
    else
        // A field switched off goes behind those that are on, and back among
        // them by its place in the line.
        to = mOptions.mapping.setFieldOn(on, row);
    changed();
    reloadControls();
    // Selected after the reload, which gives the table new rows.
    selectField(int(to));
}

void QVTextMappingSheet::selectField(int row)
{
    // The field the user just moved stays the selected one, where it now
    // stands, and in sight: the box clicked may have gone far down. Again
    // once the click that moved it has ended: the table ends a click on a
    // box by selecting what it pressed, which the rows built again no
    // longer hold.
    const auto select = [this, row] {
        // Checked at each run and not once before: the second run comes later, when the table may
        // have fewer rows.
        QItemSelectionModel *selection = mFieldsTable->selectionModel();
        if (!selection || row < 0 || row >= mFieldsModel->rowCount())
            return;
        const QModelIndex index = mFieldsModel->index(row, 0);
        // The current cell is set without touching the selection, which the next call then
        // replaces with the whole row.
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        mFieldsTable->scrollTo(index);
    };
    select();
    // With the sheet as context, the call is dropped if the sheet is deleted first.
    QTimer::singleShot(0, this, select);
}

// A type that is not a valid column type is ignored, as is a row that is not a field's.
void QVTextMappingSheet::setFieldType(int row, quint32 type)
{
    if (row < 0 || row >= mOptions.mapping.fields().size() || !QVColumn::isValidType(type))
        return;
    mOptions.mapping.fields()[row].type = type;
    changed();
    reloadControls();
}

// The title typed is kept apart from the one read in the file, so rebuildFields can carry it over
// to the fields built anew.
void QVTextMappingSheet::setFieldTitle(int row, const QString &title)
{
    if (row < 0 || row >= mOptions.mapping.fields().size())
        return;
    mOptions.mapping.setTitleOfField(title, row);
    changed();
    reloadControls();
}

// Gives a field a column of the list or template; an empty identifier means none, and is
// remembered as a choice like the others.
void QVTextMappingSheet::setFieldTarget(int row, const QString &identifier)
{
    if (row < 0 || row >= mOptions.mapping.fields().size())
        return;
    const qint32 field = mOptions.mapping.fields()[row].fieldIndex;
    // Choices are keyed by the field's index in the file and keep one entry per field, the latest
    // last. Field 2 to A, field 3 to B, then field 2 to C leaves B for 3, then C for 2, the order
    // in which rebuildFields replays them.
    mChosenColumns.removeIf([field](const auto &chosen) { return chosen.first == field; });
    mChosenColumns.append({field, identifier});
    mOptions.mapping.assignTemplateColumn(row, identifier);
    changed();
    reloadControls();
}

// Serves new columns alone: into columns, a field is switched on by choosing what it fills.
void QVTextMappingSheet::switchAllFields()
{
    if (columnsTarget() || mOptions.mapping.fields().isEmpty())
        return;
    mOptions.mapping.switchAllFields();
    changed();
    reloadControls();
}

bool QVTextMappingSheet::dropField(int row, int dropRow)
{
    // Worked out before the move, which changes the rows it is counted from; the field is selected
    // there afterwards.
    const std::optional<qsizetype> to = mOptions.mapping.dropPosition(row, dropRow);
    if (columnsTarget() || !to || !mOptions.mapping.dropField(row, dropRow))
        return false;
    changed();
    reloadControls();
    selectField(int(*to));
    return true;
}

// Runs after a choice that changes how the file is read. The parser must take the options first,
// as the fields are built from what it then reads; the user's own choices go back over the new
// fields, and the controls are drawn last.
void QVTextMappingSheet::rebuildFields()
{
    mOptions.applyToParser(*mParser);
    // The parser may refuse a choice (an encoding the file does not read in).
    mOptions.encoding = mParser->fileEncoding();
    // A copy, because building the fields replaces those in the mapping.
    const QList<QVImportMapping::Field> before = mOptions.mapping.fields();
    if (const QVList *target = columnsTarget()) {
        const QStringList identifiers = targetIdentifiers();
        mOptions.buildTemplateFieldsFor(*mParser, *target, identifiers);
        // The user's choices over the pairing made anew, as they were made.
        QList<QVImportMapping::Field> &fields = mOptions.mapping.fields();
        for (const auto &[field, identifier] : std::as_const(mChosenColumns)) {
            const auto row = std::find_if(fields.cbegin(), fields.cend(), [field](const auto &each) {
                return each.fieldIndex == field;
            });
            // A choice is skipped when its field is gone under the new reading, or when its column
            // is not among those that can be filled now. An empty identifier passes, since "none"
            // suits any list.
            if (row != fields.cend() && (identifier.isEmpty() || identifiers.contains(identifier)))
                mOptions.mapping.assignTemplateColumn(row - fields.cbegin(), identifier);
        }
    } else {
        mOptions.buildFieldsFor(*mParser);
        // What the user chose for a field stays while the field does.
        for (qsizetype i = 0; i < before.size() && i < mOptions.mapping.fields().size(); ++i) {
            if (!before[i].typedTitle.isEmpty())
                mOptions.mapping.fields()[i].typedTitle = before[i].typedTitle;
        }
    }
    reloadControls();
}

// --- profiles

const char *QVTextMappingSheet::profilesKey() const
{
    return mTarget ? QVTextImportOptions::kImportProfilesKey : QVTextImportOptions::kNewListProfilesKey;
}

// Stores the present options under the name and makes that profile the one in force. A blank name
// is ignored. The reset stays as it was, since saving changes no option.
void QVTextMappingSheet::saveProfile(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    QVariantMap profile = mOptions.profile();
    noteTemplateInProfile(profile);
    QVImportProfiles::save(profilesKey(), name, profile);
    mProfileInForce = name.trimmed();
    mProfileChanged = false;
    reloadControls();
}

// Applies a profile in two passes. The reading options come first, so that the file is cut as the
// profile wants and its fields are built; the profile is then applied again to lay its rows over
// them. Returns false, with nothing changed, when no profile has the name.
bool QVTextMappingSheet::applyProfile(const QString &name)
{
    const std::optional<QVariantMap> profile = QVImportProfiles::named(profilesKey(), name);
    if (!profile)
        return false;
    // Tried on a copy, so that the reading options can be checked and taken one by one, without
    // the profile's rows, before the file is read again.
    QVTextImportOptions applied = mOptions;
    applied.applyProfile(*profile);
    // The file must read in the profile's encoding; else the file's stays.
    if (!mParser->validateFileEncoding(applied.encoding))
        applied.encoding = mOptions.encoding;
    mOptions.encoding = applied.encoding;
    mOptions.separator = applied.separator;
    mOptions.quote = applied.quote;
    mOptions.numberFormat = applied.numberFormat;
    mOptions.chosenNumberFormatter = applied.chosenNumberFormatter;
    mOptions.dateOrder = applied.dateOrder;
    mOptions.mapping.setLineStart(std::min(applied.mapping.lineStart(), std::max<quint32>(1, mParser->lineCount())));
    mOptions.mapping.setTargetMode(applied.mapping.targetMode());
    // A profile with a template says nothing about titles in the first line, so the earlier wish
    // is left alone.
    if (applied.mapping.targetMode() != QVImportMapping::Template)
        mTitlesWanted = applied.mapping.targetMode() == QVImportMapping::FirstLineTitles;
    // Settled before the rebuild, because it decides whether the fields are paired with columns or
    // make new ones.
    chooseTemplateOfProfile(*profile);
    mOptions.applyFormats();
    // Left in place, the earlier choices would be replayed by rebuildFields over the pairing made
    // for the profile.
    mChosenColumns.clear();
    rebuildFields();
    // The rows of the profile over the rows of the file.
    mOptions.applyProfile(*profile);
    // The second pass brought back the profile's own encoding and first line, so both are fitted
    // to this file again.
    mOptions.encoding = mParser->fileEncoding();
    mOptions.mapping.setLineStart(std::min(mOptions.mapping.lineStart(), std::max<quint32>(1, mParser->lineCount())));
    mShownLine = std::max(mShownLine, firstShownLine());
    if (columnsTarget()) {
        // Columns the list no longer has are not filled.
        const QStringList identifiers = targetIdentifiers();
        // A field without a column is switched off too, as an empty identifier is not among those
        // of the list.
        for (QVImportMapping::Field &field : mOptions.mapping.fields())
            if (!identifiers.contains(field.templateIdentifier)) {
                field.templateIdentifier.clear();
                field.on = false;
            }
    }
    mProfileInForce = name;
    mProfileChanged = false;
    // The options now match the profile but may differ from the guesses, so a reset is offered.
    mResetEnabled = true;
    reloadControls();
    return true;
}

// The options stay as they are. reloadProfiles then finds the name missing and clears it if it was
// the one in force.
void QVTextMappingSheet::deleteProfile(const QString &name)
{
    QVImportProfiles::remove(profilesKey(), name);
    reloadControls();
}

// Goes back to the options of the opening. The template, the chosen columns and the profile in
// force are dropped first, otherwise the rebuild would pair the fields with the template's columns
// or replay the choices.
void QVTextMappingSheet::resetToGuesses()
{
    mChosenColumns.clear();
    mProfileInForce.clear();
    mProfileChanged = false;
    mResetEnabled = false;
    mTemplate = -1;
    mTemplateList.reset();
    mOptions = mGuesses;
    mTitlesWanted = mOptions.mapping.targetMode() == QVImportMapping::FirstLineTitles;
    mShownLine = firstShownLine();
    mOptions.applyFormats();
    rebuildFields();
}

// --- what the controls show

void QVTextMappingSheet::reloadControls()
{
    mReloading = true;
    // A value the menu does not offer gives index -1, which leaves the box blank instead of
    // showing a wrong entry.
    const auto select = [](QComboBox *box, const QVariant &value) {
        box->setCurrentIndex(box->findData(value));
    };
    selectMappingSheetEncoding(*mEncoding, mOptions.encoding);
    reloadSeparator();
    select(mQuote, mOptions.quote);
    // The maximum goes first: a value above the old one would be cut down to it.
    mLineStart->setMaximum(int(std::max<quint32>(1, mParser->lineCount())));
    mLineStart->setValue(int(mOptions.mapping.lineStart()));
    // A template's columns are titled already: no line of the file titles
    // them, and the first line imported is data, which the box shows.
    mTitles->setChecked(mOptions.mapping.targetMode() == QVImportMapping::FirstLineTitles);
    mTitles->setEnabled(mTemplate < 0);
    reloadTemplateChoice();
    // A formatter of the user's own is passed with -1, since no numbered format is then in force.
    mNumberFormat->reload(*mOptions.mapping.numberFormatter(),
                          mOptions.chosenNumberFormatter ? -1 : mOptions.numberFormat);
    select(mDateOrder, mOptions.dateOrder);
    reloadProfiles();
    reloadFields();
    reloadPreview();
    // Nothing to import without a field that is on.
    mOkButton->setEnabled(mOptions.mapping.numberOfFieldsOn() > 0);
    mReloading = false;
}

// Shows the separator in both widgets. "|" selects "Autre" and fills the field; ";" selects its
// own entry and shows in the field as well. An empty separator while the field has the focus
// leaves the text alone, as the user is typing there.
void QVTextMappingSheet::reloadSeparator()
{
    const QString &separator = mOptions.separator;
    const int menu = kMenuSeparators.contains(separator) ? mSeparator->findData(separator)
                                                         : mSeparator->findData(kOtherSeparator);
    mSeparator->setCurrentIndex(menu);
    // The field shows the separator; the tabulation, which cannot be seen,
    // leaves it empty.
    if (separator != QLatin1String("\t") && (!separator.isEmpty() || !mSeparatorText->hasFocus()))
        mSeparatorText->setText(separator);
    else if (separator == QLatin1String("\t"))
        mSeparatorText->clear();
}

void QVTextMappingSheet::reloadProfiles()
{
    const QStringList names = QVImportProfiles::names(profilesKey());
    // A profile deleted meanwhile can no longer be in force.
    if (!names.contains(mProfileInForce))
        mProfileInForce.clear();
    mProfiles->reload(names, mProfileInForce, mProfileChanged);
    mProfiles->setResetEnabled(mResetEnabled);
}

// Builds the rows of the fields table: one per field in the mapping's order, then the columns left
// unfilled. Since the fields come first, a row number below their count is also the field's place
// in mapping.fields(), which the handlers rely on.
void QVTextMappingSheet::reloadFields()
{
    const QList<QVImportMapping::Field> &fields = mOptions.mapping.fields();
    const QVList *target = columnsTarget();
    const QStringList shown = mParser->fieldsAtLine(mShownLine - 1);
    mLineText->setText(qvFormatCounts(text("Ligne %d/%d"), {qint64(mShownLine), qint64(mParser->lineCount())}));
    // Into columns, each row shows the type of the column it fills, marked
    // when the sample, the field on the middle data line, does not read as
    // it.
    QStringList sample;
    if (target) {
        const quint32 first = std::min(mOptions.mapping.firstDataLine() - 1, mParser->lineCount());
        sample = mParser->fieldsAtLine(first + (mParser->lineCount() - first) / 2);
    }
    QList<QVTextFieldsModel::Row> rows;
    rows.reserve(fields.size());
    for (const QVImportMapping::Field &field : fields) {
        QVTextFieldsModel::Row &row = rows.emplace_back();
        row.label = qvFormat(text("Import_Champ_N"), {field.fieldIndex + 1});
        row.on = field.on;
        // A short line's missing fields say so; line breaks show as spaces.
        row.exampleMissing = field.fieldIndex >= shown.size();
        row.switchable = !row.exampleMissing;
        row.example = row.exampleMissing ? text("Sans valeur")
                                         : QVStringAdditions::qvFlattenedString(qvShownText(shown[field.fieldIndex]));
        row.title = field.typedTitle.isEmpty() ? field.title : field.typedTitle;
        row.type = field.type;
        row.target = field.templateIdentifier;
        // A column the list does not have shows no type, since there is none to ask for.
        if (target && !field.templateIdentifier.isEmpty() && target->columnWithIdentifier(field.templateIdentifier)) {
            row.typeShown = true;
            row.type = target->typeOfColumnWithIdentifier(field.templateIdentifier);
            // A sample line too short to hold the field is not marked; a value that is there is
            // marked unless it would be kept as that type.
            row.typeError = field.fieldIndex < sample.size() &&
                            QVImportPairing::fateOfValue(mOptions.mapping, sample[field.fieldIndex], row.type) !=
                                QVImportPairing::Fate::Kept;
        }
    }
    // The columns no field fills show after the fields, off: a list or a
    // template with more columns than the file has fields shows them all.
    if (target) {
        for (const QString &identifier : targetIdentifiers()) {
            if (std::any_of(fields.cbegin(), fields.cend(),
                            [&](const auto &field) { return field.templateIdentifier == identifier; }))
                continue;
            QVTextFieldsModel::Row &row = rows.emplace_back();
            row.on = false;
            row.inert = true;
            row.target = identifier;
            row.typeShown = true;
            row.type = target->typeOfColumnWithIdentifier(identifier);
        }
    }
    QList<QVTextFieldsModel::Choice> targets;
    QList<QVTextFieldsModel::Choice> types;
    if (target) {
        // The empty identifier stands for no column. This entry also keeps the list from being
        // empty, and so makes fillsColumns() true even for a list with no column to fill.
        targets.append({text("Import_Aucune_Colonne"), QString(), true});
        for (const QString &identifier : targetIdentifiers())
            targets.append({target->titleOfColumnWithIdentifier(identifier), identifier});
    } else {
        types = QVTextFieldsModel::typeChoices();
    }
    // The order of the rows decides that of new columns; columns that exist have theirs, so
    // dragging is off.
    mFieldsModel->setDragsRows(!target);
    mFieldsModel->setRows(std::move(rows), std::move(targets), std::move(types));
    mFieldsModel->setHeaderTitles({text("Import_Champ"), text("Import_Exemple"),
                                   text(mTarget  ? "Import_Colonne_Liste"
                                        : target ? "Import_Colonne_Modele"
                                                 : "Import_Titre"),
                                   text("Import_Type")});
    mFieldsTable->resizeColumnToContents(QVTextFieldsModel::FieldColumn);
    mFieldsTable->setColumnWidth(QVTextFieldsModel::ExampleColumn, 200);
    mFieldsTable->setColumnWidth(QVTextFieldsModel::TargetColumn, 220);
}

// Words what mLongValues holds, so that member must have been counted for the present fields
// beforehand, as accept and reloadPreview do. The places kept are the first ones: 5 values with 3
// places kept gives three places and an ellipsis.
QString QVTextMappingSheet::longValuesNote() const
{
    if (mLongValues.count == 0)
        return QString();
    const QVList *target = columnsTarget();
    QStringList places;
    for (const QVTextImportOptions::LongValue &place : mLongValues.first) {
        // The row is a place in the fields as they stood at the count; a count older than the last
        // move of a field would name the wrong one.
        const QVImportMapping::Field &field = mOptions.mapping.fields()[place.row];
        const QString title = target ? target->titleOfColumnWithIdentifier(field.templateIdentifier)
                              : field.typedTitle.isEmpty() ? field.title
                                                           : field.typedTitle;
        places.append(qvFormatCounts(text("Import_Lieu_Valeur_Longue"),
                                     {qint64(place.line), QVStringAdditions::qvFlattenedColumnTitle(title)}));
    }
    QString where = places.join(text("Import_Lieux_Separateur"));
    if (mLongValues.count > mLongValues.first.size())
        where += QChar(0x2026);
    return qvFormatCounts(text(mLongValues.count == 1 ? "Import_Valeur_Trop_Longue" : "Import_Valeurs_Trop_Longues"),
                          {qint64(mLongValues.count), qvFigure(QVStringArray::kMaxStringLength), where});
}

// Tells what was guessed at the opening, whatever the user has chosen since. A sentence is added
// when the parser reports line breaks inside fields.
QString QVTextMappingSheet::guessNote() const
{
    QString quote = mGuesses.quote.isEmpty() ? text("Import_Aucun") : QStringLiteral("\"");
    QString note = qvFormat(text("Import_Devine"), {separatorName(mGuesses.separator), quote});
    if (mParser->fieldCR())
        note += QLatin1Char(' ') + text("Import_Retours_Dans_Champs");
    return note;
}

// Fills the preview and the notes under it. Widths and tall rows are worked out before the
// contents go to the model, and applied after, when the model has the columns and rows they
// concern.
void QVTextMappingSheet::reloadPreview()
{
    QVTextPreviewModel::Marks counts;
    QVTextPreviewModel::Contents contents = QVTextPreviewModel::contentsOf(
        *mParser, mOptions, columnsTarget(), kPreviewRows, &counts, kPreviewColumns);
    // Read now because `contents` is moved into the model below.
    const qsizetype fieldsOn = contents.fieldsOn;
    mUnreadable = counts.unreadable;
    mAmbiguous = counts.ambiguous;
    mReplaced = counts.replaced;
    // Columns as wide as their title or their longest line of text, that
    // one measured rather than every cell laid out; rows one line high but
    // those whose fields hold line breaks.
    constexpr int kCellMargin = 14;
    constexpr int kWidest = 240;
    const QFontMetrics metrics(mPreviewTable->font());
    const QFontMetrics titleMetrics(mPreviewTable->horizontalHeader()->font());
    // Views into the strings of `contents`, valid only until it is moved; they are turned into
    // widths before that.
    std::vector<QStringView> longest(size_t(contents.titles.size()));
    std::vector<int> tallRows;
    for (size_t r = 0; r < contents.rows.size(); ++r) {
        const QStringList &row = contents.rows[r];
        bool tall = false;
        for (qsizetype c = 0; c < row.size() && size_t(c) < longest.size(); ++c) {
            for (const QStringView line : QStringView(row[c]).tokenize(u'\n')) {
                tall = tall || line.size() < row[c].size();
                // Compared by number of characters, so that one text per column is measured in
                // pixels. This is close enough for a width.
                if (line.size() > longest[size_t(c)].size())
                    longest[size_t(c)] = line;
            }
        }
        if (tall)
            tallRows.push_back(int(r));
    }
    std::vector<int> widths;
    for (size_t c = 0; c < longest.size(); ++c)
        widths.push_back(std::max(titleMetrics.horizontalAdvance(contents.titles[qsizetype(c)]),
                                  metrics.horizontalAdvance(longest[c].toString())) +
                         kCellMargin);
    mPreviewModel->setContents(std::move(contents));
    // A title of 60 pixels over a longest line of 300 asks for 314 with the margin, and is held to
    // 240.
    for (size_t c = 0; c < widths.size(); ++c)
        mPreviewTable->setColumnWidth(int(c), std::min(widths[c], kWidest));
    for (const int r : tallRows)
        mPreviewTable->resizeRowToContents(r);
    mGuessLabel->setText(guessNote());
    QStringList marks;
    if (fieldsOn > kPreviewColumns)
        marks.append(qvFormatCounts(text("Import_Apercu_Borne"), {qint64(kPreviewColumns), qint64(fieldsOn)}));
    if (mUnreadable > 0)
        marks.append(QVLocalizedCount(mUnreadable, "Import_Marque_Illisible", "Import_Marques_Illisibles"));
    // Counted before longValuesNote is called, which reads this member.
    mLongValues = mOptions.longValues(*mParser, columnsTarget());
    if (mLongValues.count > 0)
        marks.append(longValuesNote());
    if (mReplaced > 0)
        marks.append(QVLocalizedCount(mReplaced, "Import_Marque_Remplacee", "Import_Marques_Remplacees"));
    if (mAmbiguous > 0)
        marks.append(QVLocalizedCount(mAmbiguous, "Import_Marque_Ambigue", "Import_Marques_Ambigues"));
    mMarksLabel->setText(marks.join(QLatin1Char(' ')));
    mMarksLabel->setVisible(!marks.isEmpty());
    reloadTwoDigitYears();
    // Last, because the heights depend on the texts just set.
    fitWrappedNotes();
}

// The fields stay the same and only the reading of dates changes, so the controls are drawn
// without a rebuild. The value already in force is ignored and does not mark the profile as
// changed.
void QVTextMappingSheet::setTwoDigitYearsBack(bool back)
{
    if (mOptions.mapping.twoDigitYearsBack() == back)
        return;
    mOptions.mapping.setTwoDigitYearsBack(back);
    changed();
    reloadControls();
}

// Words what mTwoDigitYears holds: the count with its spans of years, a mention of the limit when
// the count stopped at kCountedLines, then the dates that fall after today or, with the option on,
// those moved back. Empty when no such year was found.
QString QVTextMappingSheet::twoDigitYearsNote() const
{
    if (mTwoDigitYears.count == 0)
        return QString();
    // Which years each century's dates are read in: "de 1932 à 1999, de
    // 2000 à 2031". Years are written as years, never grouped as counts.
    QStringList spans;
    // A span that begins and ends in the same year is written as that one year and not as a range.
    for (auto span = mTwoDigitYears.centuries.cbegin(); span != mTwoDigitYears.centuries.cend(); ++span)
        spans.append(span->first == span->second
                         ? qvFormat(text("Import_Annees_En"), {QString::number(span->first)})
                         : qvFormat(text("Import_Annees_De_A"),
                                    {QString::number(span->first), QString::number(span->second)}));
    QString note = qvFormatCounts(
        text(mTwoDigitYears.count == 1 ? "Import_Annee_Deux_Chiffres" : "Import_Annees_Deux_Chiffres"),
        {qint64(mTwoDigitYears.count), spans.join(text("Import_Lieux_Separateur"))});
    if (!mTwoDigitYearsWhole)
        note += QLatin1Char(' ') + qvFormatCounts(text("Import_Annees_Premieres_Lignes"), {qint64(kCountedLines)});
    if (mTwoDigitYears.afterToday > 0)
        note += QLatin1Char(' ') +
                QVLocalizedCount(mTwoDigitYears.afterToday,
                                 mOptions.mapping.twoDigitYearsBack() ? "Import_Annee_Reculee"
                                                                      : "Import_Annee_Apres_Aujourdhui",
                                 mOptions.mapping.twoDigitYearsBack() ? "Import_Annees_Reculees"
                                                                      : "Import_Annees_Apres_Aujourdhui");
    return note;
}

// Counts the two-digit years again and draws their note and box. The count must come first, as the
// note and the box's visibility are taken from it.
void QVTextMappingSheet::reloadTwoDigitYears()
{
    mTwoDigitYears = mOptions.twoDigitYears(*mParser, columnsTarget(), kCountedLines, &mTwoDigitYearsWhole);
    const QString note = twoDigitYearsNote();
    mYearsLabel->setText(note);
    mYearsLabel->setVisible(!note.isEmpty());
    // Usually called within reloadControls, so the earlier state is put back rather than cleared:
    // the guard stays up for the rest of that reload.
    const bool reloading = mReloading;
    mReloading = true;
    mYearsBack->setChecked(mOptions.mapping.twoDigitYearsBack());
    mReloading = reloading;
    // Offered while some dates fall after today, and kept in sight once
    // chosen, so that it can be undone.
    mYearsBack->setVisible(mTwoDigitYears.afterToday > 0);
}
