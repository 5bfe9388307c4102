#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "framework/data/KDataInfo.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// One quiz question of the quiz table. The texts are kept as the table has them, double quotes
/// included: the quiz window removes those when it shows them.
class FbDataInfo_Quiz : public Oskel::KDataInfo {
public:
    std::string Quiz;
    /// The estate name the question belongs to.
    std::string City;
    /// The numbers of the right choices, as text: choice n is right when "n" occurs in it.
    std::string Answer;
    std::string Option1;
    std::string Option2;
    /// Option3 and Option4 both empty make an O/X question.
    std::string Option3;
    std::string Option4;
    std::string Comment;

    BOOST_DESCRIBE_CLASS(FbDataInfo_Quiz, (Oskel::KDataInfo),
                         (Quiz, City, Answer, Option1, Option2, Option3, Option4, Comment), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbDataInfo_Quiz);
