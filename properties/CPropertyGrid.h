#pragma once

#include "frames/base/CDesign.h"

#include <QTreeWidgetItem>
#include <QWidget>

class QSplitter;
class QTreeWidget;

// A row of the property grid: a category or an item of one. The grid owns it; the handle stays valid
// as long as the grid, so that the owner can change a value later without building the grid anew.
class CPropertyGridItem : public QTreeWidgetItem
{
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    CPropertyGridItem(const QString& strCaption, const QString& strValue, const QString& strDescription,
                      bool bCategory);

    QString GetCaption() const { return text(0); }
    QString GetValue() const { return text(1); }
    QString GetDescription() const { return m_strDescription; }
    bool IsCategory() const { return m_bCategory; }

private:
    friend class CPropertyGrid;
    QString m_strDescription;
    bool m_bCategory;
};

// A read-only property grid: categories (bold, expandable) holding items in two columns, caption and
// value, with grid lines between them, and under the grid a description of the selected row. Values can
// be selected and copied (Ctrl+C), never edited. The line between the columns can be dragged.
class CPropertyGrid : public QWidget
{
    Q_OBJECT

public:
    explicit CPropertyGrid(QWidget* pParent = nullptr);
    ~CPropertyGrid() override;

    // Adds a category at the end, expanded.
    CPropertyGridItem* AddCategory(const QString& strCaption, const QString& strDescription);
    // Adds an item at the end of the category.
    CPropertyGridItem* AddItem(CPropertyGridItem* pCategory, const QString& strCaption, const QString& strValue,
                               const QString& strDescription);
    void SetValue(CPropertyGridItem* pItem, const QString& strValue);

    // Takes the colours of a design (11 to 16); any other code leaves the look as it is.
    void ApplyDesign(int nDesign, const QPalette& systemPalette);
    const CDesign::CGridColors& GetColors() const { return m_colors; }

    int GetCategoryCount() const;
    CPropertyGridItem* GetCategory(int nIndex) const;
    // The selected row, or null.
    CPropertyGridItem* GetSelectedItem() const;
    void SetSelectedItem(CPropertyGridItem* pItem);
    // Copies the value of the selected item; a category has none to copy.
    void Copy() const;

    // What the description area shows: the selected row's caption and description.
    QString GetDescriptionCaption() const;
    QString GetDescriptionText() const;

    // The tree of rows, for the keyboard and for tests.
    QTreeWidget* GetTree() const;
    // The share of the width the caption column takes (0.1 to 0.9).
    double GetSplitRatio() const { return m_dSplit; }
    void SetSplitRatio(double dRatio);

private:
    class CTree;
    class CDelegate;
    class CDescription;

    void OnCurrentChanged();
    void FitColumns();

    CTree* m_pTree;
    CDescription* m_pDescription;
    QSplitter* m_pSplitter;
    CDesign::CGridColors m_colors;
    double m_dSplit = 0.45;
};
