/*
 * Builds a dialog over a shared vCard parser and its own copy of the options, and turns what the
 * user does into changes of that copy. A setter checks its row, edits mOptions, raises the profile
 * flags through changed() and then calls the reload methods so the widgets follow. A change that
 * affects how cards are read goes through optionsChanged(), which reads them again; an edit of one
 * field only refills the widgets. mTemplate and mTemplateList change together in setTemplate() and
 * decide whether rows edit titles and types or pick template columns. While reloadFields() runs,
 * mReloading makes the handlers that test it ignore signals raised by the refill.
 */
#include "io/sheets/QVVCardMappingSheet.h"

#include "io/QVFileParserVCF.h"
#include "io/QVImportProfiles.h"
#include "io/QVImportPairing.h"
#include "io/sheets/QVEncodingMenu.h"
#include "io/sheets/QVLostValuesAlert.h"
#include "io/sheets/QVNumberFormatMenu.h"
#include "io/sheets/QVProfileBar.h"
#include "io/sheets/QVSheetButtons.h"
#include "io/sheets/QVTextFieldsDelegate.h"
#include "io/sheets/QVTextFieldsModel.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVCountedString.h"
#include "platform/QVFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using QVLocalized::text;

} // namespace

// The parser is shared with the caller and is read here, whereas the options are copied: the
// caller gets the edits back through options().
QVVCardMappingSheet::QVVCardMappingSheet(std::shared_ptr<QVFileParserVCF> parser,
                                         const QVVCardMappingOptions &options, const QString &fileName,
                                         QWidget *parent)
    : QDialog(parent), mParser(std::move(parser)), mOptions(options)
{
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(qvFormat(text("Import_Titre_Nouvelle"), {fileName}));
    setWindowModality(Qt::WindowModal);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    mEncoding = new QComboBox(this);
    mEncoding->setObjectName(QStringLiteral("encoding"));
    // The encoding number travels as the item's data, and the handler below reads it back from
    // there, so the order of the entries carries no meaning.
    for (const quint32 encoding : mappingSheetEncodings())
        mEncoding->addItem(mappingSheetEncodingName(encoding), encoding);
    form->addRow(text("Import_Encodage"), mEncoding);
    mName = new QComboBox(this);
    mName->setObjectName(QStringLiteral("nameTreatment"));
    mName->addItem(text("VCard_Nom_Parties"), quint32(QVVCardMappingOptions::NameParts));
    mName->addItem(text("VCard_Nom_Puis_Complet"), quint32(QVVCardMappingOptions::NameThenFormatted));
    mName->addItem(text("VCard_Complet_Puis_Nom"), quint32(QVVCardMappingOptions::FormattedThenName));
    form->addRow(text("VCard_Noms"), mName);
    buildTreatments(form);
    mNumberFormat = new QVNumberFormatMenu(false, this);
    form->addRow(text("Import_Nombres"), mNumberFormat);
    // mTemplate is an index into this list, so the menu is given the same list, and the list must
    // not be reordered while the sheet is open.
    mTemplates = QVMappingTemplates::templates();
    mTemplateChoice = new QVMappingTemplateMenu(text("Balises vCard"), mTemplates, this);
    form->addRow(text("Import_Colonnes"), mTemplateChoice);
    layout->addLayout(form);
    buildProfiles(layout);
    mTasks = new QCheckBox(
        QVLocalizedCount(mParser->categories().size(), "VCard_Tache_Categorie", "VCard_Taches_Categories"), this);
    mTasks->setObjectName(QStringLiteral("categoryTasks"));
    layout->addWidget(mTasks);

    // The card browser.
    const QVRecordBrowser browser = addRecordBrowser(this, layout, QStringLiteral("Card"));
    mPreviousCard = browser.previous;
    mNextCard = browser.next;
    mCardText = browser.text;

    mFieldsModel = new QVTextFieldsModel(this);
    mFieldsModel->onToggled = [this](int row, bool on) { setFieldOn(row, on); };
    // A title handed in while the rows are being refilled is dropped: setFieldTitle() ends in
    // reloadFields() and would start a second refill inside the first.
    mFieldsModel->onTitleEdited = [this](int row, const QString &title) {
        if (!mReloading)
            setFieldTitle(row, title);
    };
    mFieldsModel->onTypeChosen = [this](int row, quint32 type) { setFieldType(row, type); };
    mFieldsModel->onTargetChosen = [this](int row, const QString &identifier) {
        setFieldTarget(row, identifier);
    };
    mFieldsTable = new QTableView(this);
    mFieldsTable->setObjectName(QStringLiteral("fields"));
    mFieldsTable->setModel(mFieldsModel);
    mFieldsTable->setItemDelegate(new QVTextFieldsDelegate(mFieldsTable));
    mFieldsTable->verticalHeader()->hide();
    mFieldsTable->setSelectionMode(QAbstractItemView::NoSelection);
    mFieldsTable->setEditTriggers(QAbstractItemView::AllEditTriggers);
    mFieldsTable->horizontalHeader()->setStretchLastSection(true);
    // Rows are made tall enough for the delegate's menu with 4 pixels to spare: with a default
    // height of 24 and a menu of 28, the rows become 32 high. A larger default is kept.
    mFieldsTable->verticalHeader()->setDefaultSectionSize(
        std::max(mFieldsTable->verticalHeader()->defaultSectionSize(),
                 QVTextFieldsDelegate::menuHeight(mFieldsTable) + 4));
    layout->addWidget(mFieldsTable, 1);
    addSheetButtons(this, layout, text("D'accord"));

    // QComboBox emits activated only for a choice made by the user, so setting the current entry
    // from code does not come back here.
    connect(mEncoding, &QComboBox::activated, this, [this] {
        if (!mReloading && !setEncoding(mEncoding->currentData().toUInt()))
            reloadTreatments(); // the file does not read in it: the choice goes back
    });
    // The name treatment can change which fields the cards give, so an accepted choice goes
    // through the full optionsChanged() and not just a refill of the table.
    connect(mName, &QComboBox::activated, this, [this] {
        if (!mReloading && mOptions.setNameTreatment(mName->currentData().toUInt())) {
            changed();
            optionsChanged();
        }
    });
    // Unlike activated, toggled is also emitted when code ticks the box, so the mReloading test
    // keeps a refill from counting as the user's change. The rows do not show this option, hence
    // only the profiles are reloaded.
    connect(mTasks, &QCheckBox::toggled, this, [this](bool on) {
        if (!mReloading) {
            mOptions.setCategoryTasks(on);
            changed();
            reloadProfiles();
        }
    });
    connect(mNumberFormat, &QVNumberFormatMenu::formatterChosen, this,
            &QVVCardMappingSheet::setNumberFormatter);
    connect(mNumberFormat, &QVNumberFormatMenu::defineRequested, this,
            &QVVCardMappingSheet::defineNumberFormatRequested);
    // When setTemplate() returns false it has left mTemplate as it was, so selecting that index
    // puts the menu back on the template still in force.
    connect(mTemplateChoice, &QVMappingTemplateMenu::chosen, this, [this](int index) {
        if (!mReloading && !setTemplate(index))
            mTemplateChoice->select(mTemplate); // a template that cannot be read
    });
    connect(mPreviousCard, &QToolButton::clicked, this, &QVVCardMappingSheet::showPreviousCard);
    connect(mNextCard, &QToolButton::clicked, this, &QVVCardMappingSheet::showNextCard);
    resize(680, 620);
    // This first reading of the cards must come after the widgets above are made, as the reload
    // methods it calls write into them.
    optionsChanged();
    reloadProfiles();
}

// The model and the table are children, deleted by the base class destructor once this class's
// members are gone. The callbacks capture this, so they are cleared while the members still exist;
// a callback added in the constructor needs clearing here too.
QVVCardMappingSheet::~QVVCardMappingSheet()
{
    // An editor of the fields table still open hands its text in as the
    // dialog hides: the sheet is gone by then.
    mFieldsModel->onToggled = nullptr;
    mFieldsModel->onTitleEdited = nullptr;
    mFieldsModel->onTypeChosen = nullptr;
    mFieldsModel->onTargetChosen = nullptr;
}

void QVVCardMappingSheet::setPresenter(QVSheetPresenter *presenter)
{
    // The profile bar is handed the same presenter, so its alerts and the sheet's go through one
    // place.
    mPresenter.setPresenter(presenter);
    mProfiles->setPresenter(presenter);
}

void QVVCardMappingSheet::setOptions(const QVVCardMappingOptions &options)
{
    mOptions = options;
    // The flags are raised first because optionsChanged() ends by reloading the profiles, which
    // should find them already set.
    changed();
    optionsChanged();
}

quint32 QVVCardMappingSheet::encoding() const
{
    return mParser->fileEncoding();
}

bool QVVCardMappingSheet::setEncoding(quint32 encoding)
{
    // Choosing the encoding already in force succeeds without marking the profile as changed or
    // reading the cards again.
    if (encoding == mParser->fileEncoding())
        return true;
    // The encoding is tried before it is set, so a refusal leaves the parser and the fields as
    // they were.
    if (!mParser->validateFileEncoding(encoding))
        return false;
    mParser->setFileEncoding(encoding);
    changed();
    optionsChanged();
    return true;
}

// Only raises the two flags and refreshes nothing: callers follow it with the reloads their edit
// needs.
void QVVCardMappingSheet::changed()
{
    mProfileChanged = true;
    mResetEnabled = true;
}

// The cards are read again under the treatments, which may make other
// fields.
void QVVCardMappingSheet::optionsChanged()
{
    // The reading comes first because the card count and the fields used below result from it. If
    // card 12 was shown and only 9 cards remain, the browser returns to card 1; with no cards at
    // all the number also stays at 1.
    mOptions.readCards(*mParser);
    if (quint32(mShownCard) > mParser->cardCount())
        mShownCard = 1;
    reloadTreatments();
    reloadFields();
    reloadProfiles();
}

QList<QVVCardMappingOptions::TemplateColumn> QVVCardMappingSheet::templateColumns() const
{
    // Without a template the list stays empty, which setTemplate() passes on to have the fields
    // built for new columns. An identifier whose column is not found is skipped.
    QList<QVVCardMappingOptions::TemplateColumn> columns;
    if (mTemplateList)
        for (const QString &identifier : QVMappingTemplates::fillableColumns(*mTemplateList))
            if (const QVColumnPtr column = mTemplateList->columnWithIdentifier(identifier))
                columns.append({identifier, column->type(), column->titre(), column->contentType()});
    return columns;
}

void QVVCardMappingSheet::accept()
{
    // The alert is answered later, through a callback, so OK can be pressed again in the meantime;
    // this keeps a second alert from being opened.
    if (mAskingToLose)
        return;
    const QVImportPairing::Losses losses = mOptions.losses(*mParser);
    if (!losses.any()) {
        QDialog::accept();
        return;
    }
    mAskingToLose = true;
    // New columns may be made text columns, which keep every value as written.
    const bool offersText = mTemplate < 0;
    // The sheet may be destroyed before the answer arrives, so the callback holds a guarded
    // pointer and a copy of the fields concerned, not this or the local losses.
    QPointer<QVVCardMappingSheet> self(this);
    presenter().beginAlert(lostValuesAlert(losses, std::nullopt, offersText),
                           [self, fields = losses.fields](int answer) {
                               if (!self)
                                   return;
                               // Lowered before the answer is examined: an answer other than the
                               // two below leaves the sheet open, and OK must then work again.
                               self->mAskingToLose = false;
                               if (answer == kImportKeepingText) {
                                   self->mOptions.keepFieldsAsText(fields);
                                   self->changed();
                                   self->reloadTreatments();
                                   self->reloadFields();
                                   // Calls the base class directly, since this class's accept()
                                   // would count the losses again and could ask a second time.
                                   self->QDialog::accept();
                               } else if (answer == kImportLosingValues) {
                                   self->QDialog::accept();
                               }
                           });
}

// ---- the table

void QVVCardMappingSheet::setFieldOn(int row, bool on)
{
    // In template mode, ticking a field that has no column is refused, but the table is still
    // refilled so that the box shows the field's unchanged state again.
    if (row < 0 || row >= mOptions.mapping.fields().size())
        return;
    // A field fills a template's column once it is given one.
    if (mTemplate >= 0 && on && mOptions.mapping.fields()[row].templateIdentifier.isEmpty())
        return reloadFields();
    mOptions.setFieldOn(row, on);
    changed();
    // The categories field decides whether tasks are offered.
    reloadTreatments();
    reloadFields();
    reloadProfiles();
}

void QVVCardMappingSheet::setFieldTitle(int row, const QString &title)
{
    // Titles can be edited only for new columns; with a template the columns bring their own.
    if (row < 0 || row >= mOptions.mapping.fields().size() || mTemplate >= 0)
        return;
    mOptions.mapping.setTitleOfField(title, row);
    changed();
    reloadFields();
    reloadProfiles();
}

void QVVCardMappingSheet::setFieldType(int row, quint32 type)
{
    // Besides the row and the absence of a template, the type number itself is checked, so a value
    // that is no column type never reaches the mapping.
    if (row < 0 || row >= mOptions.mapping.fields().size() || mTemplate >= 0 || !QVColumn::isValidType(type))
        return;
    mOptions.mapping.fields()[row].type = type;
    changed();
    reloadTreatments();
    reloadFields();
    reloadProfiles();
}

void QVVCardMappingSheet::setFieldTarget(int row, const QString &identifier)
{
    if (row < 0 || row >= mOptions.mapping.fields().size() || !mTemplateList)
        return;
    // With an empty identifier the column keeps its default type, and assigning it means that the
    // field fills no column.
    QVVCardMappingOptions::TemplateColumn column;
    column.identifier = identifier;
    if (!identifier.isEmpty())
        column.type = mTemplateList->typeOfColumnWithIdentifier(identifier);
    mOptions.assignTemplateColumn(row, column);
    changed();
    reloadTreatments();
    reloadFields();
    reloadProfiles();
}

void QVVCardMappingSheet::setNumberFormatter(QVNumberFormatterConstPtr formatter)
{
    // A null formatter is accepted: reloadFields() then shows the default one. The rows are
    // refilled because the type marks are worked out from the mapping that the options give for
    // reading.
    mOptions.numberFormatter = std::move(formatter);
    changed();
    reloadFields();
    reloadProfiles();
}

void QVVCardMappingSheet::reloadFields()
{
    // Stays raised until the last line of the method. An early return added in between would leave
    // the sheet ignoring its controls.
    mReloading = true;
    // The browser counts cards from 1 and the parser from 0, so card 3 is asked for as index 2.
    const QVFileParserVCF::Card card = mParser->fieldsForCard(mShownCard - 1);
    const QList<QVImportMapping::Field> &fields = mOptions.mapping.fields();
    const QList<QVFileParserVCF::Field> description = mParser->fieldsDescription();
    // Into a template's columns, each row shows the type of the column it
    // fills, marked when the first value the cards give the field does not
    // read as it.
    const QVFileParserVCF::Card sample = mTemplateList ? mParser->fieldsForValidation() : QVFileParserVCF::Card();
    const QVImportMapping reading = mOptions.readingMapping();
    QList<QVTextFieldsModel::Row> rows;
    rows.reserve(fields.size());
    for (const QVImportMapping::Field &field : fields) {
        QVTextFieldsModel::Row &row = rows.emplace_back();
        // A field whose index lies outside the parser's description, negative included, is
        // labelled with its own title and gets no example from the card.
        row.label = field.fieldIndex >= 0 && field.fieldIndex < description.size()
                        ? QVVCardMappingOptions::fieldTitle(description[field.fieldIndex].name)
                        : field.title;
        row.on = field.on;
        if (field.fieldIndex >= 0 && field.fieldIndex < card.size())
            row.example = card[field.fieldIndex].value.value_or(QString());
        // A title typed by the user wins over the one the field came with.
        row.title = field.typedTitle.isEmpty() ? field.title : field.typedTitle;
        row.type = field.type;
        row.target = field.templateIdentifier;
        // The template's type replaces the field's own only if the column still exists in the
        // template; otherwise the row keeps the type set above and no mark.
        if (mTemplateList && !field.templateIdentifier.isEmpty() &&
            mTemplateList->columnWithIdentifier(field.templateIdentifier)) {
            row.typeShown = true;
            row.type = mTemplateList->typeOfColumnWithIdentifier(field.templateIdentifier);
            // The mark rests on one sample value per field, not on all the cards, and any fate
            // other than Kept raises it. The count of real losses is made in accept().
            row.typeError = field.fieldIndex >= 0 && field.fieldIndex < sample.size() &&
                            QVImportPairing::fateOfValue(reading, sample[field.fieldIndex].value.value_or(QString()),
                                                         row.type) != QVImportPairing::Fate::Kept;
        }
    }
    // Only one of the two lists is filled: target columns with a template, types without. The
    // first target has an empty identifier, which setFieldTarget() takes as no column.
    QList<QVTextFieldsModel::Choice> targets;
    QList<QVTextFieldsModel::Choice> types;
    if (mTemplateList) {
        targets.append({text("Import_Aucune_Colonne"), QString(), true});
        for (const QString &identifier : QVMappingTemplates::fillableColumns(*mTemplateList))
            targets.append({mTemplateList->titleOfColumnWithIdentifier(identifier), identifier});
    } else {
        types = QVTextFieldsModel::typeChoices();
    }
    mFieldsModel->setRows(std::move(rows), std::move(targets), std::move(types));
    mFieldsModel->setHeaderTitles({text("Import_Champ"), text("Import_Exemple"),
                                   text(mTemplateList ? "Import_Colonne_Modele" : "Import_Titre"),
                                   text("Import_Type")});
    // Fitting the width to the contents has to follow setRows(), as it measures the rows now in
    // the model.
    mFieldsTable->resizeColumnToContents(QVTextFieldsModel::FieldColumn);
    mFieldsTable->setColumnWidth(QVTextFieldsModel::ExampleColumn, 200);
    mFieldsTable->setColumnWidth(QVTextFieldsModel::TargetColumn, 200);
    mCardText->setText(shownCardText());
    mNumberFormat->reload(mOptions.numberFormatter ? *mOptions.numberFormatter
                                                   : *QVNumberFormatter::defaultFormatter());
    mTemplateChoice->select(mTemplate);
    mReloading = false;
}

// ---- the card browser

void QVVCardMappingSheet::showNextCard()
{
    const int count = int(mParser->cardCount());
    // Goes round: after card 5 of 5 comes card 1. With no cards the test also holds and the number
    // stays at 1. Browsing edits no option, so changed() is not called.
    mShownCard = mShownCard >= count ? 1 : mShownCard + 1;
    reloadFields();
}

void QVVCardMappingSheet::showPreviousCard()
{
    const int count = int(mParser->cardCount());
    // Goes round the other way, from card 1 of 5 to card 5. With no cards, std::max turns the
    // count of 0 into 1, so the number never drops below 1.
    mShownCard = mShownCard <= 1 ? std::max(1, count) : mShownCard - 1;
    reloadFields();
}

QString QVVCardMappingSheet::shownCardText() const
{
    return qvFormatCounts(text("Fiche %d/%d"), {mShownCard, qint64(mParser->cardCount())});
}

// ---- templates

bool QVVCardMappingSheet::setTemplate(int index)
{
    if (index >= mTemplates.size())
        return false;
    // The list is read into a local first, so a template that cannot be read leaves the current
    // template and the fields untouched.
    std::shared_ptr<const QVList> list;
    if (index >= 0) {
        list = mTemplates[index].columnsList(nullptr);
        if (!list)
            return false;
    }
    // Any negative index is stored as -1, the value for new columns, and goes with a null
    // mTemplateList.
    mTemplate = index < 0 ? -1 : index;
    mTemplateList = std::move(list);
    // Must follow the assignment of mTemplateList, which templateColumns() reads. The parser is
    // not read again, since a template changes where fields go and not how the cards are cut.
    mOptions.buildFieldsFor(*mParser, templateColumns());
    changed();
    reloadTreatments();
    reloadFields();
    reloadProfiles();
    return true;
}

std::shared_ptr<QVList> QVVCardMappingSheet::templateDocumentList(QVError *error) const
{
    // With no template chosen the result is null and error is left alone, so a caller must not
    // take null by itself for a failure.
    if (mTemplate < 0 || mTemplate >= mTemplates.size())
        return nullptr;
    std::shared_ptr<QVList> list = mTemplates[mTemplate].documentList(error);
    // A general error is filled in only when the template failed without giving one, so a more
    // precise error is kept.
    if (!list && error && error->isNull())
        *error = QVError(QVError::FileUnreadableError);
    return list;
}
