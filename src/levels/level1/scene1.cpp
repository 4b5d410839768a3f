namespace sprinkle {

void registerLevel1Scene1() {}

}  // namespace sprinkle
