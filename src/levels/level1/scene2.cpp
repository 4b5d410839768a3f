namespace sprinkle {

void registerLevel1Scene2() {}

}  // namespace sprinkle
