/*
 * Checks the store of program-wide variables. Names match without regard to case and are listed
 * upper-cased, and a declared but unassigned name holds logical false. PrivateScope objects shadow
 * public bindings until they are destroyed. The prefix listing keeps creation order, while
 * visible_names lists each binding once in byte order. The last two tests run
 * create_public_variables and assign_late_parameters on a fresh store and check which names exist,
 * with what type and padded length.
 */
#include <gtest/gtest.h>

#include "runtime/public_variables.h"
#include "main/public_defaults.h"

namespace intra {
namespace {

TEST(PublicVariables, NamesIgnoreCaseAndUnassignedHoldsFalse) {
  PublicVariables vars;
  vars.declare("j_Test");
  EXPECT_TRUE(vars.exists("J_TEST"));
  EXPECT_TRUE(vars.get("J_TEST").is_logical());
  EXPECT_FALSE(vars.logical("j_test"));
  EXPECT_FALSE(vars.exists("NOWA"));
  // blanks(10) is ten spaces, and the full padded text is what reads back under any spelling of
  // the name.
  vars.set("nowa", Value::blanks(10));  // assignment creates the name
  EXPECT_EQ(vars.text("NOWA"), std::string(10, ' '));
  vars.declare("NOWA");  // declaring again keeps the value
  EXPECT_EQ(vars.text("Nowa").size(), 10u);
}

// A routine calling another: the inner one sees the caller's private value.
std::string seen_by_callee(const PublicVariables& vars) { return vars.text("M_KIER"); }

TEST(PublicVariables, PrivateShadowsThePublicOneUntilTheScopeEnds) {
  PublicVariables vars;
  vars.set("M_KIER", "   ");
  {
    // The private bindings live as long as this object: vars.text and vars.set reach the innermost
    // private binding, while public_value goes past every scope to the public one.
    PublicVariables::PrivateScope routine(vars);
    routine.declare("m_kier", Value("W  "));
    EXPECT_EQ(seen_by_callee(vars), "W  ");
    vars.set("M_KIER", "P  ");  // writes the private one
    EXPECT_EQ(vars.text("M_KIER"), "P  ");
    EXPECT_EQ(vars.public_value("M_KIER").text(), "   ");
    {
      PublicVariables::PrivateScope inner(vars);
      // Declaring with no value shadows "P  " with a new logical false; after the inner brace the
      // outer private value reads again.
      inner.declare("M_KIER");
      EXPECT_FALSE(vars.logical("M_KIER"));
      EXPECT_TRUE(vars.get("M_KIER").is_logical());
    }
    EXPECT_EQ(vars.text("M_KIER"), "P  ");
    // A name declared only in a scope does not outlive it, so after the brace neither this name
    // nor the private M_KIER remains.
    routine.declare("L_ONLY_PRIVATE", Value(5));
  }
  EXPECT_EQ(vars.text("M_KIER"), "   ");
  EXPECT_FALSE(vars.exists("L_ONLY_PRIVATE"));
}

TEST(PublicVariables, PrefixListingKeepsCreationOrder) {
  PublicVariables vars;
  vars.set("J_B", 1);
  vars.set("M_X", 1);
  vars.set("j_a", 1);
  // J_B was created before j_a, so it comes first; M_X lacks the prefix and is left out.
  EXPECT_EQ(vars.public_names_with_prefix("J_"), (std::vector<std::string>{"J_B", "J_A"}));
}

TEST(PublicVariables, VisibleNamesListEveryBindingOnceInByteOrder) {
  PublicVariables vars;
  vars.set("j_b", 1);
  vars.set("_END", 1);
  vars.declare("J_A");
  {
    PublicVariables::PrivateScope routine(vars);
    routine.declare("J_B", Value(2));  // shadows: listed once, reads the private value
    routine.declare("L_ONLY_PRIVATE");
    // "_END" is last because '_' sorts above the capital letters in byte order; J_B appears once
    // though it is both public and private.
    EXPECT_EQ(vars.visible_names(), (std::vector<std::string>{"J_A", "J_B", "L_ONLY_PRIVATE", "_END"}));
    EXPECT_EQ(vars.number("J_B"), 2);
  }
  EXPECT_EQ(vars.visible_names(), (std::vector<std::string>{"J_A", "J_B", "_END"}));
  // clear drops every binding, so nothing is visible afterwards.
  vars.clear();
  EXPECT_TRUE(vars.visible_names().empty());
}

TEST(PublicDefaults, LateParametersHaveNoValueUntilTheTablesAreOpen) {
  PublicVariables vars;
  create_public_variables(vars, VirtualClock::default_start());
  // Declared but unassigned: logical false.
  for (const char* late : {"J_DRUKARKA", "J_RD", "J_SD", "J_MAG_GLOW", "J_MOD_OPA", "J_PAPIER"}) {
    EXPECT_TRUE(vars.exists(late)) << late;
    EXPECT_TRUE(vars.get(late).is_logical()) << late;
  }
  // create_public_variables does not declare these names; assign_late_parameters creates them, as
  // J_SD_Z1MAG shows further on.
  for (const char* absent : {"J_SD_Z1MAG", "J_DOP_UJEM", "J_BEZ_VIEW", "J_NODB1"})
    EXPECT_FALSE(vars.exists(absent)) << absent;
  assign_late_parameters(vars);
  EXPECT_EQ(vars.text("J_RD"), "FV ");
  EXPECT_EQ(vars.number("J_PAPIER"), 10);
  EXPECT_EQ(vars.text("J_SD_Z1MAG"), "T");
}

TEST(PublicDefaults, TextsKeepTheirLengthsAndTypes) {
  PublicVariables vars;
  create_public_variables(vars, VirtualClock::default_start());
  struct Case {
    const char* name;
    Value value;
  } cases[] = {
      {"M_NAZWISKO", Value::blanks(30)},
      {"M_PRAWA1", "NNNNNNNNNNNNNNNNNNNN"},
      {"J_CDN", "C:\\VAT                   "},
      {"J_KP_R", "C:\\TRUMVEL               "},
      {"J_PTUA", "--"},
      {"J_PTUB", " 7"},
      {"J_KOD13_F5", "131313131313 "},
      {"J_ZAOKRAGL", false},
      {"J_TEZ", 14},
      {"STACJA", 1},
      {"PORT10_ADDR", 1016},
      {"L_TIME", "09"},
      {"M_SPZ", "G"},
      {"M_UODB", false},
      {"GDZIE", 3},
  };
  // The expected texts include their trailing spaces, so a default one space shorter or longer
  // fails here.
  for (const Case& c : cases) EXPECT_EQ(vars.get(c.name), c.value) << c.name;
  EXPECT_EQ(vars.text("J_NAZWA").size(), 18u);
  EXPECT_EQ(vars.text("J_BOSS").size(), 4u);
  EXPECT_TRUE(vars.get("M_DATA").is_date());
  EXPECT_TRUE(vars.get("GETLIST").is_list());
}

}  // namespace
}  // namespace intra
