// The registration run's statements: each model's DELETE and INSERT, made by
// the compiler of the name and code the build read from the package's
// description (orv_package_models.h), in the order of the run.
#pragma once
#include "orv_package_models.h"

namespace orv::package {

struct ModelStatements {
    const char* deleteStatement;
    const char* insertStatement;
};

// The name comes as the build checked it: no quote, no control character.
#define ORV_MODEL_STATEMENTS(name, code)                \
    {"DELETE FROM MODELO WHERE EQUIP = '" name "'",     \
     "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('" name "', " #code ")"},

inline constexpr ModelStatements kModels[] = {ORV_PACKAGE_MODELS(ORV_MODEL_STATEMENTS)};

#undef ORV_MODEL_STATEMENTS

}  // namespace orv::package
