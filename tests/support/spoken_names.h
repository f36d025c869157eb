#pragma once
// What a screen reader says for each field, list and check box of the main
// window, and for its search button: the text the screen shows for it (its
// label read as one line, the raised marks in their places) and its role as
// the accessibility bus names it. Held once for the tests that read it in the
// program and on the bus.

#include <QList>
#include <QString>

struct SpokenControl {
    const char* ObjectName; // also the control's accessible description
    QString Spoken;
    QString BusRole;
};

inline QList<SpokenControl> MainWindowSpokenControls() {
    const QString field = QStringLiteral("text");
    const QString list = QStringLiteral("combo box");
    const QString checkBox = QStringLiteral("check box");
    return {
        {"DBAdvMaskEdit7", QStringLiteral("Наименование или адрес объекта"), field},
        {"suiComboBox1", QStringLiteral("Группа учитываемых критериев"), list},
        {"suiComboBox2", QStringLiteral("Субъект поиска"), list},
        {"DBAdvMaskEdit1", QStringLiteral("Уклон кровли, %"), field},
        {"DBAdvMaskEdit2", QStringLiteral("Объем необходимого ремонта не менее, м²"), field},
        {"DBAdvMaskEdit3", QStringLiteral("Толщина ремонтируемой кровли, мм"), field},
        {"DBAdvMaskEdit4",
         QStringLiteral("Максимально допустимая стоимость ремонта 1 м² кровли, руб."), field},
        {"DBAdvMaskEdit5", QStringLiteral("Температура атмосферного воздуха, °С"), field},
        {"DBAdvMaskEdit6", QStringLiteral("Физический износ кровли, %"), field},
        {"suiCheckBox1", QStringLiteral("Возможность применения открытого огня"), checkBox},
        {"suiCheckBox2", QStringLiteral("Возможность утяжеления покрытия ремонтным слоем кровли"),
         checkBox},
        {"suiCheckBox3", QStringLiteral("Наличие доступа к системе электроснабжения"), checkBox},
        {"suiButton1", QStringLiteral("Выполнить поиск"), QStringLiteral("push button")},
    };
}
