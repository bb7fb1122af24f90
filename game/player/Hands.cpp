/*
 * Slides the carried model in and out of view by animating the height of one anchor node, and
 * switches the active model while the anchor is low. A request records the wanted index and starts
 * a slide in the evaluator; Tick advances it and, when a lowering ends, carries out the step
 * stored in afterLowering_. The shown and the wanted index are separate, so Hide can put a model
 * away and Show can raise it again. Init has to run first, because it stores the anchor position
 * and the text list the other methods use.
 */
#include "game/player/Hands.h"

#include "engine/render/TextMesh.h"
#include "engine/scene/Node.h"

namespace game {

void Hands::DescribeFields(engine::FieldVisitor& fields) {
    fields("allItems", allItems);
    fields("handsAncor", handsAncor);
    fields("baseHandsOffset", baseHandsOffset);
}

void Hands::Init() {
    if (handsAncor) {
        handsAncorPosition_ = handsAncor->GetLocalPosition();
    }
    ApplyOffset(kLoweredOffset);
    textsOnObjects_.clear();
    for (const engine::NodeRef& model : allItems) {
        // A null entry is kept for a missing model or text, so that this list stays parallel to
        // allItems and one index serves both.
        textsOnObjects_.push_back(model ? model->GetComponentInChildren<engine::TextMesh>(true) : nullptr);
        if (model) {
            model->SetActive(false);
        }
    }
    isHandsHidden_ = true;
    currentItemInHandIndex_ = -1;
}

engine::Node* Hands::Model(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= allItems.size()) {
        return nullptr;
    }
    return allItems[static_cast<std::size_t>(index)].get();
}

void Hands::ChangeItem(ItemRef item) {
    itemDTORef_ = std::move(item);
    // The member is read here because the parameter has just been moved from.
    SwitchTo(itemDTORef_ ? itemDTORef_->item->indexInHands : -1);
}

void Hands::SwitchTo(int index) {
    evaluator_.Stop();
    afterLowering_ = AfterLowering::Nothing;
    shouldBeInHand_ = index;
    if (index != -1 && isHandsHidden_) {
        ShowWanted();
        return;
    }
    // The slide starts from the current offset, so a change made in mid-slide does not jump. Tick
    // reads shouldBeInHand_ at the bottom, so the last of several quick changes wins.
    Slide(kLoweredOffset, 0);
    afterLowering_ = AfterLowering::ShowWanted;
}

void Hands::Hide() {
    if (currentItemInHandIndex_ == -1) {
        return;
    }
    evaluator_.Stop();
    Slide(kLoweredOffset, 0);
    afterLowering_ = AfterLowering::PutAway;
}

void Hands::Show() {
    evaluator_.Stop();
    afterLowering_ = AfterLowering::Nothing;
    ShowWanted();
}

void Hands::ShowWanted() {
    if (shouldBeInHand_ == -1) {
        return;
    }
    engine::Node* wanted = Model(shouldBeInHand_);
    if (wanted == nullptr) {
        PutAway();  // an item without a model of its own shows empty hands
        return;
    }
    engine::TextMesh* text = textsOnObjects_.size() > static_cast<std::size_t>(shouldBeInHand_)
                                 ? textsOnObjects_[static_cast<std::size_t>(shouldBeInHand_)]
                                 : nullptr;
    // A record without text (one rebuilt from a save) leaves the model's own writing.
    if (text != nullptr && itemDTORef_ && itemDTORef_->extraData) {
        text->SetText(*itemDTORef_->extraData);
    }
    if (engine::Node* previous = Model(currentItemInHandIndex_); previous != nullptr && previous != wanted) {
        previous->SetActive(false);
    }
    wanted->SetActive(true);
    currentItemInHandIndex_ = shouldBeInHand_;
    isHandsHidden_ = false;
    Slide(baseHandsOffset, 1);
}

void Hands::PutAway() {
    if (engine::Node* shown = Model(currentItemInHandIndex_)) {
        shown->SetActive(false);
    }
    currentItemInHandIndex_ = -1;
    isHandsHidden_ = true;
}

void Hands::Slide(float to, int curve) {
    evaluator_.Evaluate(currentHandsOffset_, to, kSlideTime, curve);
}

void Hands::Tick(float deltaTime) {
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    const bool ended = evaluator_.Update(deltaTime);
    ApplyOffset(evaluator_.GetValue());
    if (!ended) {
        return;
    }
    // At the bottom the model is swapped for the wanted one, or put away when none is wanted.
    const AfterLowering next = afterLowering_;
    // Cleared before ShowWanted starts the raise; otherwise the end of that raise would run the
    // same step again.
    afterLowering_ = AfterLowering::Nothing;
    if (next == AfterLowering::ShowWanted && shouldBeInHand_ != -1) {
        ShowWanted();
    } else if (next != AfterLowering::Nothing) {
        PutAway();
    }
}

void Hands::ApplyOffset(float offset) {
    currentHandsOffset_ = offset;
    if (handsAncor) {
        handsAncor->SetLocalPosition({handsAncorPosition_.x, offset, handsAncorPosition_.z});
    }
}

}  // namespace game
