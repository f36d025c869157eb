#pragma once
// Russian agrees a noun with the number before it: "1 вариант", "2 варианта",
// "5 вариантов". The report's texts and the results window's count line all
// take the form from here.

enum class TNounForm {
    One,  // 1, 21, 101 (but not 11): "вариант"
    Few,  // 2-4, 22-24 (but not 12-14): "варианта"
    Many, // 0, 5-20, 25-30, 111: "вариантов"
};

// The form a noun takes after the number `n` (its sign does not matter).
TNounForm RussianNounForm(int n);
