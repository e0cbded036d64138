#pragma once
// The field-mapping sheet of a vCard file: how names are made (their parts,
// the formatted name, or one then the other), which fields become columns,
// and whether each category of the cards gets a task of its own. It edits
// the parser's treatments and a mapping; buildList makes the new list.

#include "io/QVFileParserVCF.h"
#include "io/QVImportMapping.h"
#include "platform/QVError.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QTableWidget;
class QVList;

class QVVCardMappingSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kObjectName = "QVVCardMappingSheet";

    QVVCardMappingSheet(std::unique_ptr<QVFileParserVCF> parser, const QString &fileName,
                        QWidget *parent = nullptr);
    ~QVVCardMappingSheet() override;

    const QVFileParserVCF &parser() const { return *mParser; }
    const QVImportMapping &mapping() const { return mMapping; }

    // 0 the name's parts, 1 the name then the formatted name, 2 the
    // formatted name then the name.
    void setNameTreatment(quint32 treatment);
    void setFieldOn(int row, bool on);
    // One task per category; offered when the cards have categories.
    void setCategoryTasks(bool tasks);
    bool categoryTasks() const { return mCategoryTasks; }

    // The list of the cards as the sheet says; nothing with the error.
    std::unique_ptr<QVList> buildList(QVError *error = nullptr) const;

private:
    void rebuildFields();
    void reloadFields();

    std::unique_ptr<QVFileParserVCF> mParser;
    QVImportMapping mMapping;
    bool mCategoryTasks = false;
    QComboBox *mName = nullptr;
    QCheckBox *mTasks = nullptr;
    QTableWidget *mFieldsTable = nullptr;
};
