#pragma once
// The two outlines of the template chooser, over one outline base: on the
// left the families (all templates, the built-in ones by family, the
// personal ones by family), on the right the templates of the chosen
// family, sorted by name. Both remember what was chosen across launches
// and tell their owner of every change; Right in the families and Left in
// the templates move the keyboard between them, Return and a double click
// in the templates choose.

#include "services/QVModel.h"

#include <QStandardItemModel>
#include <QTreeView>

#include <functional>

// What both outlines share: a model of rows with a type code, a name and
// the family or template they stand for; remembered selection; keys.
class QVModelOutlineBase : public QTreeView
{
    Q_OBJECT
public:
    enum Role
    {
        TypeRole = Qt::UserRole + 1,
        NameRole,
        FamilyRole,
        ModelRole
    };

    explicit QVModelOutlineBase(QWidget *parent = nullptr);

    QStandardItemModel &outlineModel() { return mModel; }
    QStandardItem *selectedItem() const;
    // Selects the row of the item alone, and shows it.
    void selectItem(QStandardItem *item);
    bool isLoaded() const { return mIsLoaded; }
    int rowCountAllLevels() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The keys the outlines answer; true when handled.
    virtual bool returnKey() { return false; }
    virtual bool leftKey() { return false; }
    virtual bool rightKey() { return false; }
    virtual void itemSelectionDidChange(QStandardItem *item) = 0;

    QStandardItemModel mModel;
    bool mIsLoaded = false;
    bool mIgnoreSelectionDidChange = false;
};

class QVModelFamilyOutlineView : public QVModelOutlineBase
{
    Q_OBJECT
public:
    enum Type : quint32
    {
        AllModels = 0x1000,
        BuiltInRoot = 0x2000,
        BuiltInFamily = 0x2001,
        PersonalRoot = 0x3000,
        PersonalFamily = 0x3001
    };
    static constexpr const char *kFamilyTypeKey = "Model Selector Family Type";
    static constexpr const char *kFamilyNameKey = "Model Selector Family Name";
    static constexpr const char *kExpandBuiltInKey = "Model Selector Expand Quirel";
    static constexpr const char *kExpandPersonalKey = "Model Selector Expand Personnel";

    explicit QVModelFamilyOutlineView(QWidget *parent = nullptr);

    // The owner's callbacks.
    std::function<void(quint32 type, const QString &family)> selectionDidChange;
    std::function<void()> rightKeyPressed;

    // Builds the rows, expands the remembered roots and selects the
    // remembered row (which tells the owner).
    void load();
    QStandardItem *itemWithType(quint32 type) const;

protected:
    // Return chooses a family, not a template: it does nothing here, and
    // the sheet's default button does not take it either.
    bool returnKey() override { return true; }
    bool rightKey() override;
    void itemSelectionDidChange(QStandardItem *item) override;

private:
    void loadDataSource();
    void loadDataSourceCompletion();
    QStandardItem *makeItem(quint32 type, const QString &title, const QString &family, bool bold);
};

class QVModelOutlineView : public QVModelOutlineBase
{
    Q_OBJECT
public:
    static constexpr quint32 kModelType = 0x1000;
    static constexpr const char *kModelTypeKey = "Model Selector Model Type";
    static constexpr const char *kModelNameKey = "Model Selector Model Name";

    explicit QVModelOutlineView(QWidget *parent = nullptr);

    std::function<void(const QVModelPtr &model)> selectionDidChange;
    std::function<void(const QVModelPtr &model)> didDoubleClickItem;
    std::function<void()> leftKeyPressed;

    void load();
    // Lists the templates of a family row of the family outline.
    void loadDataSourceWithFamily(quint32 type, const QString &family);
    QVModelPtr selectedModel() const;
    QStandardItem *itemWithName(const QString &name) const;
    // -1 ascending, 1 descending.
    int sortOrder() const { return mSortOrder; }
    void setSortOrder(int order);
    // A strict order of two template names: without regard to case, then
    // by their code units.
    static bool lessByName(const QString &a, const QString &b);

protected:
    bool returnKey() override;
    bool leftKey() override;
    void itemSelectionDidChange(QStandardItem *item) override;

private:
    void sortRows();
    int mSortOrder = -1;
};

Q_DECLARE_METATYPE(QVModelPtr)
