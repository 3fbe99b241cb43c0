#pragma once
// The teacher's page as HTML made here: every list and form is a plain page that works without
// script; teacher.js only keeps the live tables up to date. Every text from the class directory,
// the journal or a browser is written as text (HtmlText), never as markup.
#include <string>
#include <vector>

#include "teacher_live.h"
#include "teacher_results.h"
#include "teacher_tests.h"

struct TeacherPageParts {
    std::string base;       // "/CODE/teacher/"
    std::string csrfToken;
    std::vector<LiveSessionRow> sessions;
    std::vector<FinishedRun> runs;
    std::vector<TestListing> tests;
    std::string testsError;  // why the tests could not be listed
    std::string checkText;
};

// The whole page: live view, tests with the upload form, results, the class check.
std::string TeacherMainPage(const TeacherPageParts& parts);

// The login form, with a line saying why it is shown (empty for none).
std::string TeacherLoginPage(const std::string& base, const std::string& notice);

// A page with one message (its lines each a paragraph or list item) and a way back; extra is
// markup made here (a form asking to go on).
std::string TeacherMessagePage(const std::string& base, const std::string& title, const std::string& lead,
                               const std::vector<std::string>& lines, const std::string& extra = "");

// A form of one button posting hidden fields to the page's action, with the CSRF token.
std::string ConfirmForm(const std::string& base, const std::string& action, const std::string& csrfToken,
                        const std::vector<std::pair<std::string, std::string>>& fields, const std::string& button);

// The report page with the filter form and a way back put in at the top of its body.
std::string WithFilterForm(const std::string& reportPage, const std::string& base, const ResultFilters& filters);
