#pragma once
// Rules every catalogue should keep so that its flags and risk scores agree
// with the process each row describes. A finding is advice for the person
// who edits the catalogue, not an error: the search runs whatever it finds.
#include "engine/technology_variant.h"

#include <string>
#include <vector>

struct TConsistencyFinding {
    int Row = 0;        // position of the variant in catalogue order, from 1
    std::string Name;   // `Варианты технологии` of that variant
    std::string Column; // the catalogue column the finding is about
    std::string Text;   // what disagrees, in Russian
};

// The rows are recognised by the words of their process composition:
// torch-on work ("наплавл", "горелк") and hot mastic ("горяч... мастик",
// "разогрев") use open fire; "горячим воздухом" is hot-air welding; a row
// whose process takes the carpet off ("до основания", "снятие изношенного
// кровельного ковра") is a tear-off; a row that is no tear-off and takes off
// neither top layers nor blisters ("снятие верхних", "снятие вздут",
// "вырезка") keeps the old carpet; a row that keeps the carpet or all but its
// blisters and is named for a repair layer ("ремонтного слоя") or lays a
// continuous one ("сплошного") weights the covering when its layer weighs
// 4 kg/m2 or more, the mass read from the words naming the material. Laps
// welded with hot air are not welded colder than their material allows
// (bitumen-polymer -5 °C, TPO -10 °C, PVC -15 °C).
std::vector<TConsistencyFinding>
CheckCatalogueConsistency(const std::vector<TTechnologyVariant>& variants);
